#include "BasicPage/BasicPage.h"
#include "BasicPage/ConsoleUrls.h"
#include "BasicPage/ObjectProperties.h"

namespace {

/// A long path shows this many of its upper levels, and the lowest.
constexpr int UPPER_LINKS = 2;

OwnUrl ObjectURL(LONG id, bool appObject)
{
    return BuildInfoObjectActionURL(ACTION_COMMAND, UrlQuery().With(L"id", id).WithText(appObject ? L"appobj" : L""));
}

} // namespace

Markup CBasicPage::BuildPathLink(const OwnUrl& url, std::wstring_view name)
{
    return FillTemplate(HTML_PATH_LINK, Url(url), BuildPathName(name));
}

Markup CBasicPage::BuildPathName(std::wstring_view name)
{
    return Html::KeepingBlanks(name);
}

Markup CBasicPage::PathEllipsis()
{
    return L"...<span class='clsPathSeparator'> > </span>";
}

Markup CBasicPage::BuildFolderPathLink(ISPropertyCollection* path, LONG level, bool appObject)
{
    const std::optional<PathLevel> folder = GetFolderPathEntry(path, level);
    return folder ? BuildPathLink(ObjectURL(folder->id, appObject), folder->name) : Markup();
}

LONG CBasicPage::CountFolderPathLevels(ISPropertyCollection* path, LONG level)
{
    LONG count = 0;
    for (; level > 0; --level)
        count += GetFolderPathEntry(path, level) ? 1 : 0;
    return count;
}

Markup CBasicPage::BuildFolderPath(const PageContext& caller, ISInfoObject* object, const std::optional<PathEnd>& self,
                                   bool appObject)
{
    const PageContext page = caller.For("CBasicPage::BuildFolderPath");
    const auto path = page.Require(GetNamedPropertyBag(object, WP_PX_PATH_W), OnFailure::InterfaceErrorPage);

    Markup links;
    int shown = 0;
    LONG level = Described(GetFolderPathDepth(path));
    for (; level > 1 && shown < UPPER_LINKS; --level) {
        const Markup link = BuildFolderPathLink(path, level, appObject);
        shown += link.IsEmpty() ? 0 : 1;
        links += link;
    }
    if (CountFolderPathLevels(path, level) > 1)
        links += PathEllipsis();
    links += BuildFolderPathLink(path, 1, appObject);
    if (self)
        links += FillTemplate(HTML_PATH_LINK, Url(ObjectURL(self->id, appObject)), Html(self->title));
    return links;
}

Markup CBasicPage::BuildAppObjectFolderPath(const PageContext& page, ISInfoObject* object,
                                            const std::optional<PathEnd>& self)
{
    return BuildFolderPath(page, object, self, true);
}
