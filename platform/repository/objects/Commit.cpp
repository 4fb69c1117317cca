/*
 * Carries a set of objects through a commit in three stages: plug-in hooks that may still refuse,
 * one write transaction, and the steps that follow a commit that stands. Each object travels as an
 * entry that gathers its plug-in, the instance made when scheduling, and a receipt once it is to
 * be stored. Hooks and instances come before the write transaction is opened, and rights are
 * checked inside it, against the data being changed. A failure in the first two stages throws;
 * after that, hook results are ignored.
 */
#include "repository/objects/Commit.h"

#include "repository/objects/Authorization.h"
#include "repository/schedule/ScheduleSettings.h"
#include "repository/store/Writer.h"

#include <deque>
#include <set>

namespace repository {
namespace {

/// One object on its way through a commit.
struct Entry {
    CComPtr<InfoObject> object;
    /// Null for a built-in kind.
    CComPtr<ISDesktopPluginEx> plugin;
    /// Null unless the object is scheduled.
    CComPtr<InfoObject> instance;
    /// Nothing unless the object is stored.
    std::optional<InfoObject::Receipt> receipt;
};

CComPtr<ISDesktopPluginEx> PluginOf(InfoObject& object)
{
    return object.GetKind().plugin.empty() ? nullptr : InterfaceOf<ISDesktopPluginEx>(object.Face());
}

/// Keeps other threads from editing the plug-ins' objects while it lives. A commit ends by emptying their pending
/// lists, which would drop an edit that came after it had read them.
class EditBarrier {
public:
    // The set also drops duplicates, and built-in or untouched objects need no lock. Each content
    // is locked before its properties are walked, so its pending lists cannot change meanwhile.
    // The mutexes are recursive, so hooks on this thread can still edit.
    explicit EditBarrier(const Objects& objects)
    {
        // In the order of their addresses, so that two commits never wait for each other.
        std::set<BagPtr> contents;
        for (const CComPtr<InfoObject>& object : objects) {
            if (!object->GetKind().plugin.empty() && !object->IsUntouched())
                contents.insert(object->Content());
        }
        for (const BagPtr& content : contents) {
            Hold(content);
            for (const Property& property : content->Properties()) {
                if (property.bag && IsPendingList(property.name))
                    Hold(property.bag);
            }
        }
    }

private:
    void Hold(const BagPtr& bag) { m_held.emplace_back(bag, bag->Hold()); }

    // A pair destroys its second member first, so the lock is released while the bag still exists.
    std::vector<std::pair<BagPtr, std::unique_lock<std::recursive_mutex>>> m_held;
};

CComPtr<InfoObject> InstanceOf(Session& session, InfoObject& source)
{
    const BagPtr content = source.FullContent();
    for (const LinkProperty& links : AllLinkProperties())
        content->Remove(links.name);
    // An instance lies under the object it was made from: scheduling object 500 gives parent 500.
    // Scheduling that instance again keeps parent 500, so the new one becomes its sibling.
    // CheckScheduling insists on the same rule.
    if (content->Long(WP_PX_INSTANCE_W).value_or(0) == 0)
        content->Set(WP_PX_PARENTID_W, CComVariant(source.StoredId().value_or(source.Id())));
    content->Set(WP_PX_INSTANCE_W, CComVariant(true));
    PrepareInstance(*content, [&](LONG calendar) -> BagPtr {
        Transaction transaction(session.GetStore());
        // A calendar ID that is not stored yields null.
        return ReadIdentity(transaction.Data(), calendar) ? Page(transaction, {&calendar, 1}, {}).BagAt(0) : nullptr;
    });
    return InfoObject::New(session, source.GetKind(), content);
}

Entry Prepare(Session& session, CommitMode mode, InfoObject& object)
{
    const bool scheduling = mode == CommitMode::Scheduling;
    CComPtr<ISDesktopPluginEx> plugin = PluginOf(object);
    if (plugin && scheduling)
        ThrowIfFailed(plugin->PrepareForSchedule());
    if (plugin)
        ThrowIfFailed(plugin->PrepareForCommit(ToVariantBool(scheduling)));

    // The instance is made last because the hooks above may still edit the object, and it should
    // take over what they wrote.
    return {&object, std::move(plugin), scheduling ? InstanceOf(session, object) : nullptr};
}

/// Each change is worked out, checked and written before the next, so a large commit never holds them all.
void StoreAll(Session& session, std::deque<Entry>& entries, const std::vector<Deletion>& deletions)
{
    Transaction transaction(session.GetStore(), Transaction::Mode::Write);
    Authorization authorization(transaction, session.User());
    for (const Deletion& deletion : deletions)
        authorization.CheckDeletion(deletion.id);
    // All new IDs are announced before any change is checked, since an object may lie in a new
    // folder whose entry comes later.
    for (const Entry& entry : entries) {
        if (!entry.object->StoredId() && !entry.object->IsStandIn())
            authorization.ExpectNew(entry.object->GivenId());
    }

    Ids made;
    for (const Entry& entry : entries) {
        // A scheduled entry contributes its instance's ID, not that of its source.
        if (entry.instance)
            made.push_back(entry.instance->GivenId());
        else if (!entry.object->StoredId() && !entry.object->IsStandIn())
            made.push_back(entry.object->GivenId());
    }
    session.ClaimForm(transaction, made);

    Writer writer(transaction, session.User());
    for (Entry& entry : entries) {
        InfoObject::Receipt receipt;
        Change change = entry.object->PendingChange(&receipt);
        if (!change.isNew)
            change.shown = session.ShownOf(change.id);
        if (entry.instance) {
            const Change instance = entry.instance->PendingChange();
            authorization.CheckScheduling(change, instance);
            writer.Write(instance);
        }
        // An entry skipped here has no receipt, so Finish is not run for it. That is the case for
        // a user who may schedule an object but not edit it: the instance is written, and the
        // source keeps its pending changes.
        if (entry.object->IsStandIn() || (entry.instance && !authorization.StoresWhenScheduled(change)))
            continue;
        if (!change.IsEmpty()) {
            authorization.CheckChange(change);
            writer.Write(change);
        }
        // Set even if the change was empty, so the entry still counts as stored and its plug-in
        // gets AfterCommit.
        receipt.stamp = transaction.WriteStamp();
        entry.receipt = std::move(receipt);
    }
    // Read before the writer commits; from stamp 41 the session is told of the step from 41 to 42.
    const LONG before = transaction.Stamp();
    if (writer.Commit(deletions))
        session.Committed(before, before + 1);
}

/// The commit stands, whatever goes wrong here.
void Finish(Entry& entry, CommitMode mode) noexcept
{
    // Copied out first, because the next line moves the receipt away. The new parent is read only
    // after Stored.
    const std::optional<LONG> formerParent = entry.receipt->formerParent;
    entry.object->Stored(std::move(*entry.receipt));
    if (!entry.plugin)
        return;
    if (LONG parent = 0; formerParent && SUCCEEDED(entry.object->get_ParentID(&parent)))
        entry.plugin->OnMoved(*formerParent, parent);
    entry.plugin->AfterCommit(ToVariantBool(mode == CommitMode::Scheduling));
}

} // namespace

void Commit(Session& session, CommitMode mode, const Objects& objects, const Objects& deleted)
{
    std::vector<Deletion> deletions;
    std::vector<CComPtr<ISDesktopPluginEx>> deletedPlugins;
    for (const CComPtr<InfoObject>& object : deleted) {
        const std::optional<LONG> id = object->StoredId();
        // An object that was never stored has nothing to delete.
        if (!id || object->IsStandIn())
            continue;
        deletions.push_back({*id, Required(object->SeenSoFar())});
        if (CComPtr<ISDesktopPluginEx> plugin = PluginOf(*object)) {
            // A refusal here ends the commit before anything is written.
            ThrowIfFailed(plugin->PrepareForDelete());
            deletedPlugins.push_back(std::move(plugin));
        }
    }

    // Taken before the hooks run and held until the function returns, so it also covers Stored,
    // which settles the pending changes.
    const EditBarrier barrier(objects);
    std::deque<Entry> entries;
    for (const CComPtr<InfoObject>& object : objects) {
        // Scheduling takes untouched objects too, since each still needs an instance.
        if (mode == CommitMode::Scheduling || !object->IsUntouched())
            entries.push_back(Prepare(session, mode, *object));
    }

    StoreAll(session, entries, deletions);
    for (Entry& entry : entries) {
        if (!entry.receipt)
            continue;
        Finish(entry, mode);
        // The commit already stands, so an exception from this note must not make it look failed.
        if (session.HasForm())
            CatchAll([&] { session.NoteStored(entry.object->Id(), entry.object->FullContent()); });
    }
    for (const CComPtr<ISDesktopPluginEx>& plugin : deletedPlugins)
        plugin->AfterDelete();
}

} // namespace repository
