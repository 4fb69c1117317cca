#include "repository/objects/Commit.h"

#include "repository/objects/Authorization.h"
#include "repository/schedule/ScheduleSettings.h"
#include "repository/store/Writer.h"

namespace repository {
namespace {

/// One object on its way through a commit.
struct Entry {
    CComPtr<InfoObject> object;
    /// Null for a built-in kind.
    CComPtr<ISDesktopPluginEx> plugin;
    InfoObject::Snapshot snapshot;
    std::optional<Change> instance;
    bool stored = false;
};

CComPtr<ISDesktopPluginEx> PluginOf(InfoObject& object)
{
    return object.GetKind().plugin.empty() ? nullptr : InterfaceOf<ISDesktopPluginEx>(object.Face());
}

Change InstanceOf(Session& session, InfoObject& source, const Change& change)
{
    const BagPtr content = source.FullContent();
    for (const LinkProperty& links : AllLinkProperties())
        content->Remove(links.name);
    if (content->Long(WP_PX_INSTANCE_W).value_or(0) == 0)
        content->Set(WP_PX_PARENTID_W, CComVariant(change.id));
    content->Set(WP_PX_INSTANCE_W, CComVariant(true));
    PrepareInstance(*content, [&](LONG calendar) -> BagPtr {
        Transaction transaction(session.GetStore());
        return ReadIdentity(transaction.Data(), calendar) ? Page(transaction, {&calendar, 1}, {}).BagAt(0) : nullptr;
    });
    return InfoObject::New(session, source.GetKind(), content)->TakeSnapshot().change;
}

Entry Prepare(Session& session, CommitMode mode, InfoObject& object)
{
    const bool scheduling = mode == CommitMode::Scheduling;
    CComPtr<ISDesktopPluginEx> plugin = PluginOf(object);
    if (plugin && scheduling)
        ThrowIfFailed(plugin->PrepareForSchedule());
    if (plugin)
        ThrowIfFailed(plugin->PrepareForCommit(ToVariantBool(scheduling)));

    Entry entry{&object, std::move(plugin), object.TakeSnapshot()};
    if (scheduling)
        entry.instance = InstanceOf(session, object, entry.snapshot.change);
    return entry;
}

void StoreAll(Session& session, std::vector<Entry>& entries, const Ids& deletions)
{
    Transaction transaction(session.GetStore(), Transaction::Mode::Write);
    Authorization authorization(transaction, session.User());
    for (const Entry& entry : entries) {
        if (entry.snapshot.change.isNew && !entry.object->IsStandIn())
            authorization.ExpectNew(entry.snapshot.change);
    }

    // Every right is checked before the first write, so that no change can grant what another one needs.
    std::vector<const Change*> changes;
    for (Entry& entry : entries) {
        const Change& change = entry.snapshot.change;
        if (entry.instance)
            authorization.CheckScheduling(change);
        entry.stored = !entry.object->IsStandIn() && (!entry.instance || authorization.StoresWhenScheduled(change));
        if (entry.stored && !change.IsEmpty()) {
            authorization.CheckChange(change, entry.snapshot.givenId);
            changes.push_back(&change);
        }
        if (entry.instance)
            changes.push_back(&*entry.instance);
    }
    for (const LONG id : deletions)
        authorization.CheckDeletion(id);

    if (changes.empty() && deletions.empty())
        return;
    Write(transaction, session.User(), deletions, changes);
    transaction.Commit();
}

} // namespace

void Commit(Session& session, CommitMode mode, const Objects& objects, const Objects& deleted)
{
    Ids deletions;
    std::vector<CComPtr<ISDesktopPluginEx>> deletedPlugins;
    for (const CComPtr<InfoObject>& object : deleted) {
        const std::optional<LONG> id = object->StoredId();
        if (!id || object->IsStandIn())
            continue;
        deletions.push_back(*id);
        if (CComPtr<ISDesktopPluginEx> plugin = PluginOf(*object)) {
            ThrowIfFailed(plugin->PrepareForDelete());
            deletedPlugins.push_back(std::move(plugin));
        }
    }

    std::vector<Entry> entries;
    for (const CComPtr<InfoObject>& object : objects) {
        if (mode == CommitMode::Scheduling || !object->IsUntouched())
            entries.push_back(Prepare(session, mode, *object));
    }

    StoreAll(session, entries, deletions);

    // The commit stands, whatever goes wrong from here on.
    for (Entry& entry : entries) {
        if (!entry.stored)
            continue;
        const std::optional<std::pair<LONG, LONG>> move = entry.snapshot.move;
        entry.object->Stored(std::move(entry.snapshot));
        if (entry.plugin && move)
            entry.plugin->OnMoved(move->first, move->second);
        if (entry.plugin)
            entry.plugin->AfterCommit(ToVariantBool(mode == CommitMode::Scheduling));
    }
    for (const CComPtr<ISDesktopPluginEx>& plugin : deletedPlugins)
        plugin->AfterDelete();
}

} // namespace repository
