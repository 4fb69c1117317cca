/*
 * Shows destinations as views of their bags and carries options between them and delivery
 * plug-ins. The name and the options belong together: a change of name drops the old options, and
 * a plug-in receives options only from a destination of its own kind. Values are set through Edit,
 * which makes the bag if need be, while Remove leaves a missing bag missing. That keeps the bags
 * free of empty entries.
 */
#include "repository/schedule/Destination.h"

#include "com/Result.h"
#include "repository/bag/Lists.h"
#include "repository/schedule/DeliveryOptions.h"
#include "repository/schedule/Settings.h"

namespace repository {
namespace {

constexpr wchar_t PX_CLEANUP[] = L"PX_CLEANUP";
constexpr wchar_t PX_DELIVER_PER_USER[] = L"PX_DELIVER_PER_USER";

// Throws when the plug-in gives no options, or when they do not answer IPluginOptions.
CComPtr<IPluginOptions> OptionsOf(ISDeliveryPlugin* plugin)
{
    return GetInterface<IPluginOptions>(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions).OrThrow()).OrThrow();
}

/// Gives `target` a copy of the options of `source`, or none when that has none.
void CopyOptions(const Bag& source, Bag& target)
{
    // Cloned, so that later changes on one side do not show on the other.
    if (const BagPtr options = source.Nested(WP_PX_DEST_SCHEDULEOPTIONS_W))
        target.Put(Property::OfBag(WP_PX_DEST_SCHEDULEOPTIONS_W, options->Clone()));
    else
        target.Remove(WP_PX_DEST_SCHEDULEOPTIONS_W);
}

class Destination : public SettingsView<ISDestination> {
public:
    /// `list` is given for a destination that may not be in its list yet.
    explicit Destination(BagPath destination, std::optional<BagPath> list = std::nullopt) noexcept
        : SettingsView(std::move(destination)), m_list(std::move(list))
    {
    }

    HRESULT get_Name(BSTR* name) noexcept final { return m_settings.GetText(WP_PX_PROGID_W, name, L""); }

    HRESULT put_Name(BSTR name) noexcept final
    {
        return PlatformCall([&] { Rename(BstrView(name)); });
    }

    HRESULT get_Cleanup(VARIANT_BOOL* cleanup) noexcept final { return m_settings.GetFlag(PX_CLEANUP, cleanup, false); }

    HRESULT put_Cleanup(VARIANT_BOOL cleanup) noexcept final
    {
        return PlatformCall([&] { SetFlag(PX_CLEANUP, cleanup); });
    }

    HRESULT get_DeliverPerUser(VARIANT_BOOL* perUser) noexcept final
    {
        return m_settings.GetFlag(PX_DELIVER_PER_USER, perUser, false);
    }

    HRESULT put_DeliverPerUser(VARIANT_BOOL perUser) noexcept final
    {
        return PlatformCall([&] { SetFlag(PX_DELIVER_PER_USER, perUser); });
    }

    HRESULT get_Empty(VARIANT_BOOL* empty) noexcept final
    {
        // Looks at the options alone: a destination with a name but no options is still empty.
        return Answer(
            empty, [&] { return ToVariantBool(SameContent(Read()->Nested(WP_PX_DEST_SCHEDULEOPTIONS_W), nullptr)); });
    }

    // The two flags are kept.
    HRESULT Clear() noexcept final
    {
        return PlatformCall([&] {
            Remove(WP_PX_DEST_SCHEDULEOPTIONS_W);
            Remove(WP_PX_PROGID_W);
        });
    }

    HRESULT CopyToPlugin(ISDeliveryPlugin* plugin) noexcept final
    {
        return PlatformCall([&] {
            const CComPtr<IPluginOptions> options = OptionsOf(plugin);
            // A plug-in of another kind loses its options and does not keep old ones: a disk
            // destination copied to an FTP plug-in leaves it with none.
            if (IsNamed(options->Kind()))
                CopyOptions(*Read(), options->Plugin());
            else
                options->Plugin().Remove(WP_PX_DEST_SCHEDULEOPTIONS_W);
        });
    }

    HRESULT SetFromPlugin(ISDeliveryPlugin* plugin) noexcept final
    {
        return PlatformCall([&] {
            const CComPtr<IPluginOptions> options = OptionsOf(plugin);
            // Has to come before the copy, because a change of name removes the options and would
            // take the new ones with it.
            Rename(options->Kind());
            CopyOptions(options->Plugin(), *Edit());
        });
    }

private:
    std::shared_ptr<const Bag> Read() const { return m_settings.Path().Read(); }

    BagPtr Edit() const
    {
        BagPtr bag = m_settings.Path().Make();
        // Making item 1 does not raise the list's total, so an empty list is given a total of 1
        // here. A list of 3 keeps its 3.
        if (m_list && m_list->Read()->ListSize() == 0)
            m_list->Make()->Set(WP_PX_TOTAL_W, CComVariant(1));
        return bag;
    }

    void Remove(std::wstring_view name) const
    {
        // Find, not Make, so that clearing a value never adds a destination to the list.
        if (const BagPtr bag = m_settings.Path().Find())
            bag->Remove(name);
    }

    void SetFlag(std::wstring_view name, VARIANT_BOOL value) const
    {
        if (value == VARIANT_FALSE)
            Remove(name);
        else
            Edit()->Set(name, CComVariant(true));
    }

    // Ignores case, and takes a destination without a name as having an empty one.
    bool IsNamed(std::wstring_view name) const
    {
        return EqualsNoCase(Read()->Text(WP_PX_PROGID_W).value_or(L""), name);
    }

    void Rename(std::wstring_view name) const
    {
        // Setting the same name again keeps the options, and also the stored spelling if only the
        // case differs.
        if (IsNamed(name))
            return;
        Remove(WP_PX_DEST_SCHEDULEOPTIONS_W);
        if (name.empty())
            Remove(WP_PX_PROGID_W);
        else
            Edit()->Set(WP_PX_PROGID_W, CComVariant(name));
    }

    // Set only by MakeFirstDestination; other destinations leave the list's total alone.
    const std::optional<BagPath> m_list;
};

class Destinations : public BagListView<ISDestinationCollection, ISDestination*> {
public:
    using BagListView::BagListView;

    HRESULT Add(BSTR name, ISDestination** destination) noexcept final
    {
        return Answer(destination, [&] {
            const BagPtr item = Bag::New();
            if (!BstrView(name).empty())
                item->Set(WP_PX_PROGID_W, CComVariant(BstrView(name)));
            // Made before the append, so that a failure here leaves the list unchanged.
            CComPtr<ISDestination> view = MakeDestination(item);
            m_list.Make()->ListAppend({{}, {}, item});
            return view;
        });
    }

    HRESULT Delete(VARIANT index) noexcept final { return DeleteItem(index); }

private:
    CComPtr<ISDestination> At(LONG position) final { return MakeDestination(Required(ItemAt(position).bag)); }
};

} // namespace

CComPtr<ISDestination> MakeDestination(BagPath destination)
{
    return MakeObject<Destination>(std::move(destination));
}

CComPtr<ISDestinationCollection> MakeDestinations(BagPath list)
{
    return MakeObject<Destinations>(std::move(list));
}

CComPtr<ISDestination> MakeFirstDestination(const BagPath& list)
{
    // The path names item 1 whether or not it exists yet.
    return MakeObject<Destination>(list / L"1", list);
}

} // namespace repository
