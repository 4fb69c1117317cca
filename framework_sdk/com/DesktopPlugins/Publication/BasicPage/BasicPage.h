// The base of every console page, with the services that any page may use. A page lives for one request, on one
// thread. An operation that takes a PageContext ends the handler when it fails (see PageContext.h).
#pragma once

#include "BasicPage/FolderBrowser.h"
#include "BasicPage/Keyset.h"
#include "BasicPage/PageContext.h"
#include "api/Administration.h"
#include "vklib/Containers.h"
#include "vklib/RefCount.h"

// The bits of a kind mask.
inline constexpr LONG KIND_MASK_FOLDER = 1;
inline constexpr LONG KIND_MASK_OBJECT_PACKAGE = 2;
inline constexpr LONG KIND_MASK_SHORTCUT = 4;
inline constexpr LONG KIND_MASK_REPORT = 8;
inline constexpr LONG KIND_MASK_OTHER = 16;

/// The link that leaves a page for the console's list of objects.
inline constexpr OwnUrl LINK_TO_OBJECT_LIST = OwnUrl::Call(L"javascript:window.top.goReports()");

struct FavouriteFolder {
    bool found = false;
    LONG id = -1;
    SWCharString name;
    SWCharString description;
    OwnUrl iconUrl;
};

/// The object whose own link ends a folder path.
struct PathEnd {
    LONG id;
    SWCharString title;
};

struct ReturnTo {
    /// Empty when the value names none.
    SWCharString section;
    OwnUrl url;
};

/// The link that ends the path of an object outside the folder tree.
struct SelfLink {
    OwnUrl url;
    SWCharString title;
};

struct SearchTable {
    /// The search form.
    Markup table;
    /// Hidden fields that carry the search through another form.
    Markup hiddenFields;
    /// For the list's query; nothing when no search was submitted.
    std::optional<SWCharString> condition;
};

struct ExtendedErrorInfo {
    struct Failure {
        LONG code;
        LONG itemId;
    };

    /// Empty when nothing is known.
    SWCharString message;
    /// The first object that the operation failed on, when the platform names any.
    std::optional<Failure> failure;
};

class CBasicPage : public CRefCount {
public:
    /// S_OK when a page was written, be it an error page.
    virtual HRESULT HandleRequest(IWASRequest* request, IWASErrorLog* log) = 0;

    /// Keeps the response out of caches; false, after a report, when the request has no headers to set.
    static bool SetPageTimeout(IWASRequest* request, IWASErrorLog* log, bool setDate);

    // Object kinds and their icons

    /// The kinds among the objects whose decimal IDs are joined by "*". Pieces that are no number do not count.
    static Result<LONG> GetObjectKindMask(ISObjectRepository* repository, std::wstring_view ids);

    /// Keeps the object's icon in the web session, under the ProgID of its kind.
    static HRESULT StoreObjectGIF(const PageContext& page, ISInfoObject* object);
    /// The same without an object of the kind at hand.
    static HRESULT StoreKindGIF(const PageContext& page, ISObjectRepository* repository, std::wstring_view progId);
    static Result<CComVariant> RetrieveObjectGIF(const PageContext& page, std::wstring_view progId);
    /// Stores the icon first when the session lacks it. A failure of that still comes with the URL, which the page
    /// goes on with; without the web session there is no URL.
    static Tolerated<OwnUrl> GetObjectGIFURL(const PageContext& page, ISObjectRepository* repository,
                                             std::wstring_view progId);
    /// Serves the stored icon of the kind "obtype". Nonzero exactly when something was written.
    static BOOL HandleGetGIF(IWASRequest* request, IWASErrorLog* log);

    // Rights and counts

    /// Whether the session's user holds the right on an object that is not at hand. A failure is reported and does
    /// not grant.
    static Result<bool> CheckSecurity(const PageContext& page, ISLogonSession* session, LONG right, LONG id,
                                      std::wstring_view progId);
    /// Follows the principal's groups upwards. The log may be null.
    static bool IsInAdminsitrators(ISObjectRepository* repository, LONG principal, IWASErrorLog* log);
    static bool IsCurrentUserInAdministrators(ISLogonSession* session, IWASErrorLog* log);
    /// `queryTail` is the query from its FROM on. Every failure but an empty answer is reported.
    static Result<LONG> GetAggregateCount(const PageContext& page, ISObjectRepository* repository,
                                          std::wstring_view queryTail);

    // Paging. The keys of a list are given from the most significant on.

    /// The condition for the rows beyond the one with these keys. The values are texts as the row holds them.
    static SWCharString BuildKeysetCondition(const std::vector<KeyValue>& keys, bool ascending, bool inclusive);
    /// For the rows from the start values on; without all of those, beyond the end values; else for all rows.
    static KeysetClause BuildPageWhereClause(bool descending, std::wstring_view prevOrNext,
                                             const std::vector<PageKey>& keys);
    /// For the rows beyond the values, in the direction `prevOrNext`; without all of them for all rows.
    static KeysetClause BuildIndexWhereClause(bool descending, std::wstring_view prevOrNext,
                                              const std::vector<KeyValue>& keys);
    static SWCharString BuildOrderByClause(std::wstring_view sortField, std::wstring_view nameField,
                                           std::wstring_view idField, std::wstring_view sortOrder);
    static SWCharString BuildOrderByClause(std::wstring_view sortField, std::wstring_view idField,
                                           std::wstring_view sortOrder);
    /// Cuts the rows of an index window into pages. Nothing without a session, or after a reported failure.
    static std::optional<PageIndex> BuildPageIndex(const PageContext& page, ISLogonSession* session,
                                                   ISObjectCollection* window, bool reversed,
                                                   std::wstring_view labelKey, std::wstring_view idKey,
                                                   std::wstring_view sortKey = {});
    /// The search form's condition, without an "AND"; empty for an empty value.
    static SWCharString BuildSearchCondition(std::wstring_view fieldCode, std::wstring_view conditionCode,
                                             std::wstring_view value);

    // Folders and paths

    static OwnUrl BuildHomeFolderURL(const PageContext& page, LONG folderId);
    /// Where a value of the form "returnto-section-rest" leads. Nothing, after a report, for an unknown section or
    /// for a text of the request that would lead off the console.
    static std::optional<ReturnTo> BuildReturnToURL(const PageContext& page, std::wstring_view value);

    /// Links to the folders above the object. A long path shows its top two levels and its lowest.
    static Markup BuildFolderPath(const PageContext& page, ISInfoObject* object,
                                  const std::optional<PathEnd>& self = std::nullopt, bool appObject = false);
    static Markup BuildAppObjectFolderPath(const PageContext& page, ISInfoObject* object,
                                           const std::optional<PathEnd>& self = std::nullopt);
    /// The link of one level of a PX_PATH bag; empty for a level that paths do not show.
    static Markup BuildFolderPathLink(ISPropertyCollection* path, LONG level, bool appObject);
    /// How many of the levels from `level` down a path shows.
    static LONG CountFolderPathLevels(ISPropertyCollection* path, LONG level);
    static Markup BuildPathLink(const OwnUrl& url, std::wstring_view name);
    /// A name as a path shows it, with its runs of blanks kept.
    static Markup BuildPathName(std::wstring_view name);
    /// Stands for the levels that a path leaves out.
    static Markup PathEllipsis();

    /// Not found for a user who sees the parent of all favourites folders; E_FAIL for one who has no such folder.
    static Result<FavouriteFolder> CheckAndGetFavouriteFolder(const PageContext& page, ISObjectRepository* repository);
    static FolderBrowser DisplayHTMLDestination(const PageContext& page, ISObjectRepository* repository,
                                                const FolderBrowserRequest& request);

    // Search

    /// Reads the submitted search and builds its form, which posts to `formAction` and is headed by `label` and
    /// `subject` in the order of the visitor's language.
    static SearchTable BuildSearchTable(const PageContext& page, std::wstring_view subject, const OwnUrl& formAction,
                                        const Markup& extraFields, Message<> label);
    /// Read from the repository once per web session. A failure has been reported.
    static Result<LONG> GetSearchThresholdSize(IWASRequest* request, IWASErrorLog* log, ISObjectRepository* repository);

    // Objects outside the folder tree

    static Markup BuildSystemObjectPath(const PageContext& page, ISObjectRepository* repository, ISInfoObject* object,
                                        const std::optional<SelfLink>& self);
    /// The folders of a universe link to the page of `self`, or without one to the page that shows the path.
    static Markup BuildAppObjectPath(const PageContext& page, ISObjectRepository* repository, ISInfoObject* object,
                                     const std::optional<SelfLink>& self);

    // Failures

    /// What the platform knows of the calling thread's last failure.
    ExtendedErrorInfo GetExtendedErrorInfo();

private:
    CComPtr<ISExtendedErrorHelper> m_pErrorHelper;
};
