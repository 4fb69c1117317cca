#include "BasicPage/Paging.h"

#include "api/Templates.h"

Markup BuildPrevNextNavigation(std::wstring_view base, bool noPrevious, bool noNext, std::wstring_view nextLink,
                               std::wstring_view previousLink)
{
    if (noPrevious && noNext)
        return {};
    if (noPrevious)
        return FillTemplate(HTML_NEXT_LINK, Html(base), Html(nextLink));
    if (noNext)
        return FillTemplate(HTML_PREVIOUS_LINK, Html(base), Html(previousLink));
    return FillTemplate(HTML_PREVIOUS_AND_NEXT_LINKS, Html(base), Html(previousLink), Html(nextLink));
}
