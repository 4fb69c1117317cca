// The base of every console page, with the services that any page may use. A page lives for one request, on one
// thread. An operation that takes a PageContext ends the handler when it fails (see PageContext.h).
#pragma once

#include "BasicPage/PageContext.h"
#include "vklib/Containers.h"
#include "vklib/RefCount.h"

// The bits of a kind mask.
inline constexpr LONG KIND_MASK_FOLDER = 1;
inline constexpr LONG KIND_MASK_OBJECT_PACKAGE = 2;
inline constexpr LONG KIND_MASK_SHORTCUT = 4;
inline constexpr LONG KIND_MASK_REPORT = 8;
inline constexpr LONG KIND_MASK_OTHER = 16;

class CBasicPage : public CRefCount {
public:
    /// S_OK when a page was written, be it an error page.
    virtual HRESULT HandleRequest(IWASRequest* request, IWASErrorLog* log) = 0;

    /// Keeps the response out of caches; false, after a report, when the request has no headers to set.
    static bool SetPageTimeout(IWASRequest* request, IWASErrorLog* log, bool setDate);

    // Object kinds and their icons

    /// The kinds among the objects whose decimal IDs are joined by "*". Pieces that are no number do not count.
    static Result<LONG> GetObjectKindMask(ISObjectRepository* repository, std::wstring_view ids);

    /// Keeps the object's icon in the web session, under the ProgID of its kind.
    static HRESULT StoreObjectGIF(const PageContext& page, ISInfoObject* object);
    /// The same without an object of the kind at hand.
    static HRESULT StoreKindGIF(const PageContext& page, ISObjectRepository* repository, std::wstring_view progId);
    static Result<CComVariant> RetrieveObjectGIF(const PageContext& page, std::wstring_view progId);
    /// Stores the icon first when the session lacks it. A failure of that still comes with the URL.
    static Result<SWCharString> GetObjectGIFURL(const PageContext& page, ISObjectRepository* repository,
                                                std::wstring_view progId);
    /// Serves the stored icon of the kind "obtype". Nonzero exactly when something was written.
    static BOOL HandleGetGIF(IWASRequest* request, IWASErrorLog* log);

    // Rights and counts

    // Paging

    // Folders and paths

    static SWCharString BuildHomeFolderURL(const PageContext& page, LONG folderId);

    // Search

    // Objects outside the folder tree
};
