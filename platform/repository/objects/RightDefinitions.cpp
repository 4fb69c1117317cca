/*
 * Lists a fixed table of rights through COM, each as an id and the number of the message that
 * names it; nothing is read from the store.
 */
#include "repository/objects/RightDefinitions.h"

#include "api/Messages.h"
#include "repository/bag/ListView.h"

namespace repository {
namespace {

struct NamedRight {
    LONG id;
    Message<> name;
};

constexpr NamedRight RIGHTS[] = {
    {RIGHT_ADD, MSG_RIGHT_ADD},
    {RIGHT_VIEW, MSG_RIGHT_VIEW},
    {RIGHT_EDIT, MSG_RIGHT_EDIT},
    {RIGHT_SCHEDULE, MSG_RIGHT_SCHEDULE},
    {RIGHT_SET_DESTINATION, MSG_RIGHT_SET_DESTINATION},
};

class RightDefinition : public Implements<ISRightDefinition> {
public:
    explicit RightDefinition(const NamedRight& right) noexcept : m_right(right) {}

    HRESULT get_RightID(LONG* id) noexcept override
    {
        return Answer(id, [&] { return m_right.id; });
    }

    HRESULT get_ResourceID(LONG* message) noexcept override
    {
        return Answer(message, [&] { return static_cast<LONG>(m_right.name.number); });
    }

private:
    // A reference is enough because it points into RIGHTS, which has static storage and outlives
    // the definition.
    const NamedRight& m_right;
};

class RightDefinitions : public ListView<ISRightDefinitions, ISRightDefinition*> {
    LONG Size() override { return std::size(RIGHTS); }
    // Positions count from 1, so position 1 is RIGHTS[0] and position 5 is RIGHTS[4].
    Value At(LONG position) override { return MakeObject<RightDefinition>(RIGHTS[position - 1]); }
};

} // namespace

CComPtr<ISRightDefinitions> MakeRightDefinitions()
{
    return MakeObject<RightDefinitions>();
}

} // namespace repository
