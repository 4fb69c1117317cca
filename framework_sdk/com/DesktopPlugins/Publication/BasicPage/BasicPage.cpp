/*
 * Sets a response's no-cache headers through the request's header interface, and reports a request
 * that does not offer one.
 */
#include "BasicPage/BasicPage.h"

bool CBasicPage::SetPageTimeout(IWASRequest* request, IWASErrorLog* log, bool setDate)
{
    const auto header = InterfaceOf<IWASResponseHeader>(request);
    if (!header) {
        ReportPageError(log, "CBasicPage::SetPageTimeout", LoadMessage(MSG_INTERFACE_FAILURE));
        return false;
    }
    SetNoCacheHeaders(header, setDate);
    return true;
}
