// A small company, and a well-formed request for everything that its console answers.
#pragma once

#include "support/PageClient.h"

#include <gtest/gtest.h>

/// An administrator who has the lists cut into pages of two.
inline constexpr LONG OPERATOR = 1200;
inline constexpr LONG PUBLICATION = 1900;

/// The import file. `suffix` ends every name and every other text in it.
std::string CompanyObjects(std::string_view suffix = {});

struct SampleRequest {
    std::string name;
    std::string path;
    Fields query;
    /// Only a request with a form is posted.
    std::optional<Fields> form;
    Fields cookies;

    PageAnswer Send(PageClient& client) const;

    friend std::ostream& operator<<(std::ostream& out, const SampleRequest& request) { return out << request.name; }
};

/// The requests that change the store.
const std::vector<SampleRequest>& SavingRequests();
/// The requests that only show.
const std::vector<SampleRequest>& ShowingRequests();
/// Those, and all that do not.
const std::vector<SampleRequest>& AllRequests();
const SampleRequest& RequestNamed(std::string_view name);
/// For the name of a test of the request.
std::string RequestName(const testing::TestParamInfo<SampleRequest>& request);

/// Whether the user is told, in whatever way, that the request was not carried out.
bool IsFailure(const PageAnswer& answer);
/// Whether a page that sends the user to the error log finds the reason there.
bool IsExplained(const PageAnswer& answer);
