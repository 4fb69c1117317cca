#include "Floor.h"

#include "Measure.h"
#include "repository/store/Store.h"

#include <stdexcept>

namespace {

// All of a recipient's groups count, also those outside the tree, so the users are found first.
constexpr char MEMBERSHIPS_BELOW[] = R"(
    WITH RECURSIVE below(id) AS (SELECT ? UNION SELECT child FROM below JOIN subgroups ON parent = id)
    SELECT child, parent FROM memberships
    WHERE child IN (SELECT child FROM below JOIN memberships ON parent = id) ORDER BY child)";

} // namespace

double ReadMemberships(const std::filesystem::path& dataFolder, LONG topGroup, LONG expected)
{
    repository::Store store(dataFolder);
    std::vector<std::pair<LONG, LONG>> memberships;
    const double seconds = ProcessorSeconds([&] {
        repository::Transaction transaction(store);
        for (auto rows = transaction.Data().Select(MEMBERSHIPS_BELOW, topGroup); rows.Step();)
            memberships.emplace_back(rows.Long(0), rows.Long(1));
    });
    if (std::ssize(memberships) != expected)
        throw std::runtime_error("the floor did not read every membership");
    return seconds;
}
