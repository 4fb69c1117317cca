/*
 * Wraps parts of an object's bag, and the object itself, in the COM interfaces that callers ask
 * for. The file list goes back to its bag on each call, but a file taken from it holds its own
 * name and size. Right checks open a transaction on the store of the object's session, while
 * grants are passed to the object. Each function at the end makes one view and returns it as its
 * interface.
 */
#include "repository/objects/ObjectViews.h"

#include "com/Result.h"
#include "repository/bag/BagView.h"
#include "repository/store/Rights.h"

namespace repository {
namespace {

constexpr ListNames FILE_NAMES{WP_PX_NUM_FILES_W, WP_PX_FILE_W};
// Both lists are counted by the same property, so one position picks the name and the size of the
// same file.
constexpr ListNames FILE_SIZES{WP_PX_NUM_FILES_W, WP_PX_VALUE_W};

class File : public Implements<ISFile> {
public:
    File(std::wstring name, LONG size) noexcept : m_name(std::move(name)), m_size(size) {}

    HRESULT get_Name(BSTR* name) noexcept override
    {
        return Answer(name, [&] { return std::wstring_view(m_name); });
    }

    HRESULT get_Size(LONG* bytes) noexcept override
    {
        return Answer(bytes, [&] { return m_size; });
    }

private:
    const std::wstring m_name;
    const LONG m_size;
};

class Files : public ListView<ISFiles, ISFile*> {
public:
    explicit Files(BagPath files) noexcept : m_files(std::move(files)) {}

private:
    LONG Size() override { return m_files.Read()->ListSize(FILE_NAMES); }

    // A file without a name is an error, while one whose size is missing or does not convert to a
    // LONG is listed with 0 bytes.
    CComPtr<ISFile> At(LONG position) override
    {
        const auto files = m_files.Read();
        const Property size = files->ListItem(position, FILE_SIZES).value_or(Property());
        return MakeObject<File>(Required(AsText(Required(files->ListItem(position, FILE_NAMES)).value)),
                                AsLong(size.value).value_or(0));
    }

    const BagPath m_files;
};

class ProcessingSettings : public Implements<ISProcessingSettings> {
public:
    explicit ProcessingSettings(BagPath processing) noexcept : m_processing(std::move(processing)) {}

    HRESULT get_Properties(ISPropertyCollection** bag) noexcept override
    {
        return Answer(bag, [&] { return MakeBagView(m_processing.Make()); });
    }

private:
    const BagPath m_processing;
};

class SecuritySettings : public Implements<ISSecuritySettings> {
public:
    explicit SecuritySettings(InfoObject& object) noexcept : m_object(&object) {}

    HRESULT CheckRight(LONG right, VARIANT_BOOL* granted) noexcept override
    {
        return Answer(granted, [&] {
            // The commit's own answer. A new object is the user's, and has what its folder passes down.
            const std::optional<LONG> id = m_object->StoredId();
            const Session& session = m_object->GetSession();
            Transaction transaction(session.GetStore());
            const Rights rights(transaction, session.User());
            if (id)
                return ToVariantBool(rights.Allows(right, *id));
            // With no stored id, the check runs against the parent folder's id and also passes the
            // session's user. A new object that has no parent id yields an error, not
            // VARIANT_FALSE.
            return ToVariantBool(
                rights.Allows(right, Required(m_object->Content()->Long(WP_PX_PARENTID_W)), session.User()));
        });
    }

    HRESULT Grant(LONG principal, LONG right) noexcept override
    {
        return PlatformCall([&] { m_object->AddGrant({principal, right}); });
    }

private:
    // A counted reference, so the object lives at least as long as this view of it.
    const CComPtr<InfoObject> m_object;
};

} // namespace

CComPtr<ISFiles> MakeFiles(BagPath files)
{
    return MakeObject<Files>(std::move(files));
}

CComPtr<ISProcessingSettings> MakeProcessingSettings(BagPath processing)
{
    return MakeObject<ProcessingSettings>(std::move(processing));
}

CComPtr<ISSecuritySettings> MakeSecuritySettings(InfoObject& object)
{
    return MakeObject<SecuritySettings>(object);
}

} // namespace repository
