// The console page of a schedulable object: its frames, its instances, and its scheduling and delivery forms.
//
// A handler answers nonzero when it wrote a page, be it an error page, and 0 when it could write nothing.
#pragma once

#include "ObjectAdminPage/CalendarRule.h"
#include "ObjectAdminPage/SchedulingForm.h"
#include "PluginAdminPage/PluginAdminPage.h"
#include "api/Scheduling.h"

struct ISPublication;
struct MailSettings;
struct RecipientPages;
enum class RecipientMode;

/// The name, in square brackets when the object is an object package.
SWCharString BuildObjectDisplayName(ISInfoObject* object, std::wstring_view name);

/// What the placeholders in a delivered file's name stand for.
struct FileNameValues {
    SWCharString name;
    SWCharString id;
    SWCharString owner;
    /// While this is empty, "%PX_STARTTIME%" stays.
    SWCharString startTime;
    /// The file whose extension "%EXT%" is; while this is empty, that stays.
    SWCharString filePath;
};

/// Whose schedule a command changes.
enum class ScheduleChange {
    None,
    /// The page's object: a scheduling form's submit.
    PageObject,
    /// The instances of the page's object that "checkedItems" names.
    CheckedInstances,
};

class CObjectAdminPage : public CPluginAdminPage {
public:
    using CPluginAdminPage::CPluginAdminPage;

    /// In place of an object ID: the object that the request's "id" names.
    static constexpr LONG ID_FROM_REQUEST = -1;

    virtual bool IsPublicationPage() const { return false; }
    /// Whether a delivered file's name may hold the object's ID.
    virtual bool SupportsUniqueFileName() const { return false; }

    static OwnUrl BuildCommandURL(const PageContext& page, std::wstring_view command, const UrlQuery& extra = {});
    static Markup BuildOptionHTML(std::wstring_view text, std::wstring_view value, bool selected);

    // Opening the object, and its frames

    virtual BOOL HandleOpenObjectDefault(IWASRequest* request, IWASErrorLog* log);
    /// Without a `tab` the request's is taken.
    virtual BOOL HandleOpenObject(IWASRequest* request, IWASErrorLog* log, LONG id, const wchar_t* tab);
    /// Redirects to the object's tab frame set. Without a `tab` the request's is taken.
    static BOOL HandleOpenObject(const PageContext& page, LONG id, const wchar_t* tab);
    /// Redirects to a console action on the object.
    static BOOL HandleOpenObject(const PageContext& page, LONG id, LONG action);
    virtual BOOL HandleOpenObjectByID(IWASRequest* request, IWASErrorLog* log, LONG id);
    virtual BOOL HandleGetInstances(IWASRequest* request, IWASErrorLog* log);

    struct TabElement {
        SWCharString text;
        TabStatus status;
        /// The "tab" that its link opens.
        SWCharString key;
    };

    struct TabList {
        PXArray<TabElement> tabs;
        /// Shown beside the main row.
        SWCharString text;
    };

    BOOL HandleGetTabFrameSet(IWASRequest* request, IWASErrorLog* log, bool knownTab);
    BOOL HandleGetTabFrameSetCmd(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetTabsCore(IWASRequest* request, IWASErrorLog* log, const TabList& mainRow, const TabList& subRow,
                           bool flag);
    BOOL HandleGetTabs(IWASRequest* request, IWASErrorLog* log, const TabList& mainRow, bool flag);
    /// `html` is the template for an object that is shown in its folder.
    virtual BOOL HandleGetBreadCrumb2Core(IWASRequest* request, IWASErrorLog* log,
                                          HtmlTemplate<"text text url - - -"> html);
    BOOL HandleGetBreadCrumb2(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetNewObjectBreadCrumb(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetNewObjectBottomFrame(IWASRequest* request, IWASErrorLog* log);

    // Categories

    /// The wizard's frame in which the categories of the new object are picked.
    BOOL GetNewObjectCategoryProperties(IWASRequest* request, IWASErrorLog* log);
    /// Lists the categories that hold the object: its personal ones for the kind "personal", else the corporate ones.
    BOOL GetCategories(IWASRequest* request, IWASErrorLog* log, std::wstring_view kind);
    /// Whether an object can be filed in the category: one of either kind, but not the top of the corporate or the
    /// personal ones.
    static bool IsFilingCategory(LONG id, std::wstring_view kind) noexcept;
    /// Files the stored object in all the categories whose IDs are joined by "*", or in none. S_FALSE without an ID.
    HRESULT AddObjectToCategories(std::wstring_view categoryIds) const;

    // Saving. A failure ends the handler with its error page.

    /// Ends the submit of a scheduling form whose changes are on the object: schedules the object, goes on to the quick
    /// schedule's next step without storing anything, replaces a rescheduled instance, or else commits the object
    /// and answers `showAgain`.
    BOOL FinishSchedulingSubmit(const PageContext& page, FunctionRef<BOOL()> showAgain);
    /// The scheduling commit, after the checks.
    static void DoCommitHelper(const PageContext& page, ISObjectRepository* repository, ISObjectCollection* objects);
    /// When the first of the objects is a publication, it needs principals and a document.
    static void DoPreCommitChecks(const PageContext& page, ISObjectRepository* repository, ISObjectCollection* objects);
    static void CheckPublicationPrincipals(const PageContext& page, ISPublication* publication);
    /// Also has the publication take over its document's processing information.
    static void CheckPublicationDocuments(const PageContext& page, ISObjectRepository* repository,
                                          ISPublication* publication);
    /// Schedules the page's instance, which is one of `objects`, as edited, and deletes it as it is stored: both in
    /// one commit, which a change of the instance after the page was shown refuses.
    void DoRescheduleHelper(const PageContext& page, ISObjectRepository* repository, ISObjectCollection* objects) const;
    /// Whether the page's instance is still to run: pending or paused.
    bool IsWaiting(const PageContext& page) const;
    /// Sends the browser to the instances of the object, or of the instance's parent.
    BOOL GoToInstancePageHelper(const PageContext& page);

    // What the scheduling forms share

    /// Requires "id".
    SchedulingMode ReadSchedulingMode(const PageContext& page) const;
    /// `packageId` names the object package whose quick schedule the object is a member of.
    ScheduleButtons BuildScheduleButtons(const PageContext& page, const SchedulingMode& mode,
                                         std::wstring_view packageId, bool isPackage) const;
    static Markup BuildButton(const PageContext& page, HtmlTemplate<"- value"> button, bool enabled);
    /// `button`, or the one that says that the user may not schedule.
    static Markup BuildScheduleButton(const PageContext& page, HtmlTemplate<"- value"> button, bool allowed);
    /// Leaves the quick schedule for `object`, or for the parent of an instance.
    Markup BuildCloseButton(const PageContext& page, const UrlQuery& object) const;
    /// Unlike elsewhere, the console learns of a failure although the user gets a page.
    static bool IsObjectPackage(const PageContext& page, ISObjectRepository* repository, LONG id);
    /// Whether the page's object is an instance, for what a page shows and where it links: a read that failed is
    /// asserted, and the object counts as none.
    bool IsInstance() const;
    /// The same for a decision that changes what is stored, which must not rest on a read that failed: such a read
    /// ends the handler with its error page.
    bool RequireInstance(const PageContext& page) const;
    bool MaySchedule() const;

    // Running, pausing and the quick schedule

    /// Schedules one run for now, which waits for no event. The object itself does not change.
    BOOL HandleScheduleNow(IWASRequest* request, IWASErrorLog* log);
    BOOL HandlePauseInstances(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleResumeInstances(IWASRequest* request, IWASErrorLog* log);
    /// Gives the instances that "checkedItems" lists these schedule flags, in one commit.
    BOOL HandlePauseResumeInstancesImpl(IWASRequest* request, IWASErrorLog* log, LONG flags);
    BOOL HandleGetQuickScheduleFrameSet(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetQuickScheduleContentFrameset(IWASRequest* request, IWASErrorLog* log);
    virtual BOOL HandleGetQuickScheduleMenu(IWASRequest* request, IWASErrorLog* log);

    // Recurrence

    BOOL DisplayRecurrence(IWASRequest* request, IWASErrorLog* log);
    /// A form with a value that is missing or not valid leaves the object as it was.
    BOOL SubmitRecurrence(IWASRequest* request, IWASErrorLog* log);

    // Server groups

    virtual BOOL HandleGetProcessingInfo(IWASRequest* request, IWASErrorLog* log);
    virtual BOOL HandleSetProcessingInfo(IWASRequest* request, IWASErrorLog* log);

    // Destinations

    virtual BOOL HandleGetDestination(IWASRequest* request, IWASErrorLog* log);
    /// A form with a value that is missing or not valid leaves the object as it was.
    BOOL HandleSetDestination(IWASRequest* request, IWASErrorLog* log);
    /// Makes the posted directory and file name the list's only entry.
    static void SetDestFiles(const PageContext& caller, ISStringList* files);
    /// The delivery plug-in whose name is the ProgID `kind`, from the repository of `object`; null when there is none.
    static CComPtr<ISDeliveryPlugin> GetDestinationPlugin(const PageContext& caller, ISInfoObject* object,
                                                          std::wstring_view kind, OnFailure how = OnFailure::ErrorPage);
    /// A plug-in that the user cannot see ends the handler with the save-rejected page.
    CComPtr<ISDeliveryPlugin> RequireDestinationPlugin(const PageContext& page, std::wstring_view kind,
                                                       OnFailure how = OnFailure::ErrorPage) const;
    /// Whether the server's defaults apply.
    static bool IsDestinationEmpty(ISDestination* destination);

    // Notification and schedule-for

    virtual BOOL HandleGetNotification(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleUpdateNotification(IWASRequest* request, IWASErrorLog* log);
    /// In these two, nothing stands for the e-mail plug-in's defaults.
    std::optional<MailSettings> GetSMTPOptions(const PageContext& caller, ISDestination* destination) const;
    void UpdateSMTPOption(const PageContext& caller, ISDestination* destination,
                          const std::optional<MailSettings>& own) const;
    BOOL HandleGetScheduleFor(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleSetScheduleFor(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetInboxList(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetScheduleForList(IWASRequest* request, IWASErrorLog* log);
    BOOL WriteAddRemoveUserListPage(IWASRequest* request, IWASErrorLog* log, RecipientMode recipients);
    static RecipientPages BuildRecipientPages(const PageContext& page, RecipientMode mode, const UrlQuery& query);

    // Instances

    /// An instance that is running or has ended keeps the schedule that it ran with: when the command would change
    /// the schedule of such an instance, this ends the handler with the page that says so, before anything is changed.
    /// A reschedule passes, since it leaves the instance as it is and makes a new one.
    void KeepRunSchedules(const PageContext& page, ScheduleChange changes) const;
    /// Whether the instance is past pending and paused. A status that cannot be read ends the handler.
    static bool HasRun(const PageContext& page, ISInfoObject* instance);
    /// The instances that `ids` names, with `properties`, which `ids` must not leave empty. When an ID names no
    /// instance of the page's object, the handler ends with the page that says that the object is not found, so that
    /// the IDs of a request reach no object beyond its page and a command does only the whole of what it was asked.
    CComPtr<ISObjectCollection> FindOwnInstances(const PageContext& page, ISObjectRepository* repository,
                                                 std::wstring_view properties, const std::vector<LONG>& ids) const;
    /// The instance that "iid" names, as FindOwnInstances finds it; a value that is no ID ends the handler too.
    CComPtr<ISInfoObject> RequireOwnInstance(const PageContext& page, ISObjectRepository* repository,
                                             std::wstring_view properties) const;
    /// The IDs of `checked`, joined by "*" in their order, each found by FindOwnInstances. When there are none, the
    /// handler ends with the invalid-value page.
    SWCharString OwnCheckedInstances(const PageContext& page, std::wstring_view checked) const;
    BOOL HandleGetInstancePropertyFrameSet(IWASRequest* request, IWASErrorLog* log);
    BOOL HandleGetInstanceProperty(IWASRequest* request, IWASErrorLog* log);
    virtual BOOL HandleSendToFrmset(IWASRequest* request, IWASErrorLog* log);

    // An instance in words

    static Message<> GetInstanceStatusTextID(ISInfoObject* instance);
    /// The address of the object's first file; E_POINTER when it has none.
    static Result<SWCharString> GetObjectFileName(ISInfoObject* object);
    /// With its ID and name; null when there is none.
    static CComPtr<ISInfoObject> FindSystemObject(const PageContext& page, ISObjectRepository* repository, LONG id);
    static Markup HandleInstanceGetServerGroupInfo(const PageContext& caller, ISObjectRepository* repository,
                                                   ISInfoObject* instance);
    /// Empty when the instance waits for no event.
    static Markup HandleInstanceGetEventInfo(const PageContext& caller, ISObjectRepository* repository,
                                             ISInfoObject* instance, bool withLinks);
    /// Where the output was or will be delivered. `status` is what GetInstanceStatusTextID answers.
    static Markup BuildDestinationInformation(const PageContext& caller, ISInfoObject* instance, Message<> status);
    /// In one pass, so that a placeholder inside a value stays as it is.
    static SWCharString ReplaceFileNamePlaceholders(std::wstring_view fileName, const FileNameValues& values);
    /// These two append the objects' names to `names`, separated by ", ". Of a list, the first 1000 are named.
    static HRESULT GetIDCollectionNames(ISIdList* ids, ISObjectRepository* repository, SWCharString& names);
    static HRESULT GetSystemObjectNames(ISObjectRepository* repository, const std::vector<LONG>& ids,
                                        SWCharString& names);

    // A recurrence in words

    /// With the next run, the server group and the awaited events.
    Markup GetRecurrInfoFromInst(const PageContext& caller, ISObjectRepository* repository,
                                 ISInfoObject* instance) const;
    /// The schedule's own calendar rules, a row for each.
    Markup GetRecurrPropCalendar(const PageContext& caller, ISScheduleSettings* schedule) const;
    SWCharString GetCalendarRecurrenceText(const CalendarRuleFields& rule) const;
    /// Adds the inserts that name the week and the weekday, as far as the mode's sentence has them.
    static void AppendCalendarDayText(SResString& text, RuleMode mode, LONG week, LONG dayOfWeek, LCID locale);
    /// The ordinal word of a day of the month.
    static SWCharString GetNthText(LONG n);
    static SWCharString GetWeekOfMonthText(LONG week);
};
