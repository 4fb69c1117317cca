// The seven members that every collection of the module has: Next, Reset, Skip, Clone, Count, Item and _NewEnum.
// The templates built on this one say where the elements come from: IEnumImpl makes objects on demand, IEnumTypesImpl
// holds IDs, and IPropCollectionEnumImpl reads a property bag. Any thread may call a collection.
#pragma once

#include "api/Constants.h"
#include "api/Messages.h"
#include "api/Publication.h"
#include "com/EnumVariant.h"
#include "com/Result.h"
#include "common/DualObject.h"
#include "common/EnumImplBase.h"

#include <algorithm>

/// The names and the place under which one collection template traces.
struct CollectionTrace {
    /// The members' names in the trace.
    struct {
        const char* next;
        const char* reset;
        const char* skip;
        const char* clone;
        const char* count;
        const char* item;
        const char* newEnum;
    } names;
    /// The template's own source file, which switches its lines and assertions.
    SourceLocation where;
};

/// What one collection template does differently from the others. The templates' rows follow, side by side.
struct CollectionConventions {
    /// When Next has no place for the count: an exit line before the report, or the report alone.
    enum class RefusedNext { Traced, Untraced } refusedNext;
    /// What the exit line of Next shows of that place: the count, or whether there was one. With the place a short
    /// answer also has a line of its own.
    enum class NextExit { Count, PlaceAndShortAnswer } nextExit;
    /// The class under which a null out-argument is reported, with the guard open; null when it is only asserted.
    const CLSID* nullPointersReportedAs;
    /// Whether _NewEnum reports that it could not make the enumerator.
    enum class MissingEnumerator { Reported, Unreported } missingEnumerator;
};

namespace collection_rows {
using enum CollectionConventions::RefusedNext;
using enum CollectionConventions::NextExit;
using enum CollectionConventions::MissingEnumerator;

// clang-format off
//                                                      refused Next  exit line of Next    null reported as    no enumerator
/// IEnumImpl: objects made on demand.
inline constexpr CollectionConventions OBJECT_COLLECTION{Untraced,    Count,               nullptr,            Reported};
/// IEnumTypesImpl: IDs.
inline constexpr CollectionConventions ID_COLLECTION{    Traced,      Count,               nullptr,            Reported};
/// IPropCollectionEnumImpl: the items of a property bag.
inline constexpr CollectionConventions BAG_COLLECTION{   Traced,      PlaceAndShortAnswer, &CLSID_Publication, Unreported};
// clang-format on
} // namespace collection_rows

/// An out-argument that must not be null, in the two forms that assertions use.
struct RequiredPointer {
    const char* condition;
    const wchar_t* message;
};

/// `Class` is the collection's own class, which Clone creates with its default constructor. `Element` is what Next
/// and Item hand out: an ID or an interface pointer.
template <class Class, class Interface, class Element>
class CollectionImpl : public DualObject<Interface, EnumImplBase> {
public:
    /// After a failure the elements handed out so far stay with the caller, and `fetched` is not written.
    HRESULT Next(LONG count, Element* elements, LONG* fetched) noexcept override
    {
        LONG done = 0;
        const auto first = [&](const Element* array) { return done > 0 ? TraceElement(array) : SWCharString(); };
        const auto last = [&](const LONG* place) {
            return m_conventions.nextExit == CollectionConventions::NextExit::PlaceAndShortAnswer
                       ? STraceParameter(place != nullptr)
                       : STraceParameter(place ? *place : 0);
        };
        const auto arguments = Traced(count, OnSuccess(first, elements), OnSuccess(last, fetched));
        return Guarded(m_trace.names.next, arguments, [&](Call& call) {
            if (!elements)
                return RefuseNull(call, {"ppElements!=NULL", L"Invalid pointer ppElements"});
            if (count != 1 && !fetched) {
                const HRESULT hr = m_conventions.refusedNext == CollectionConventions::RefusedNext::Traced
                                       ? call.Exit(E_POINTER)
                                       : call.WithoutExitLine(E_POINTER);
                return this->ReportError(hr, MSG_NULL_POINTER);
            }

            const auto lock = this->Lock();
            const Result<std::size_t> size = CountElements();
            RETURN_IF_FAILED(size.hr);
            for (; done < count && this->m_Position < size.Value(); ++done, ++this->m_Position)
                RETURN_IF_FAILED(GetElement(this->m_Position, elements + done));
            if (fetched)
                *fetched = done;
            if (done < count && m_conventions.nextExit == CollectionConventions::NextExit::PlaceAndShortAnswer)
                call.InterimLine(S_FALSE);
            return done < count ? S_FALSE : S_OK;
        });
    }

    HRESULT Reset() noexcept override
    {
        return Unguarded(m_trace.names.reset, Traced(), [&](Call&) {
            const auto lock = this->Lock();
            this->m_Position = 0;
            return S_OK;
        });
    }

    /// A negative count is larger than any collection.
    HRESULT Skip(LONG count) noexcept override
    {
        LONG countdown = count;
        return Unguarded(m_trace.names.skip, Traced(In(TraceLongPtr, &countdown)), [&](Call&) {
            const auto lock = this->Lock();
            const Result<std::size_t> size = CountElements();
            RETURN_IF_FAILED(size.hr);
            const std::size_t wanted = static_cast<ULONG>(count);
            const std::size_t steps = std::min(wanted, size.Value() - std::min(size.Value(), this->m_Position));
            this->m_Position += steps;
            countdown = static_cast<LONG>(wanted - steps - 1);
            return steps < wanted ? S_FALSE : S_OK;
        });
    }

    HRESULT Clone(Interface** copy) noexcept override
    {
        return Guarded(m_trace.names.clone, Traced(OnSuccess(TraceImplPtr<Class>, copy)), [&](Call& call) {
            if (!copy)
                return RefuseNull(call, {"ppIEnElements!=NULL", L"Invalid pointer ppIEnElements"});
            ObjectPtr<Class> clone;
            if (FAILED(CComObject<Class>::CreateInstance(clone)))
                return this->ReportError(call.Exit(E_CREATION_FAILED), MSG_CREATION_FAILED);

            const auto lock = this->Lock();
            CollectionImpl& shared = *clone;
            shared.m_Position = this->m_Position;
            shared.m_ObjectLocale = this->GetObjectLocale();
            CopyElementsTo(*clone);
            return clone.CopyTo(copy);
        });
    }

    HRESULT get_Count(LONG* count) noexcept override
    {
        return Guarded(m_trace.names.count, Traced(Out(TraceLongPtr, count)), [&](Call& call) {
            if (!count)
                return RefuseNull(call, {"pNElements!=NULL", L"Invalid pointer pNElements"});
            const auto lock = this->Lock();
            const Result<std::size_t> size = CountElements();
            if (size)
                *count = static_cast<LONG>(size.Value());
            return size.hr;
        });
    }

    HRESULT get_Item(VARIANT index, Element* element) noexcept override
    {
        const auto arguments = Traced(In(TraceVariant, &index), OnSuccess(TraceElement, element));
        return Guarded(m_trace.names.item, arguments, [&](Call& call) {
            if (!element)
                return RefuseNull(call, {"pElement!=NULL", L"Invalid pointer pElement"});
            const auto lock = this->Lock();
            return FindElement(index, element);
        });
    }

    /// The enumerator is a snapshot with a position of its own.
    HRESULT _NewEnum(IUnknown** enumerator) noexcept override
    {
        if (!enumerator && !m_conventions.nullPointersReportedAs) {
            SVerify(false, "pVal!=NULL", m_trace.where);
            return E_POINTER;
        }
        return Guarded(m_trace.names.newEnum, Traced(OnSuccess(TracePointerPtr, enumerator)), [&](Call& call) {
            if (!enumerator)
                return RefuseNull(call, {"pVal!=NULL", L"Invalid pointer pVal"});
            *enumerator = nullptr;
            Result<std::vector<CComVariant>> values = Snapshot();
            RETURN_IF_FAILED(values.hr);
            if (SUCCEEDED(CreateEnumVariant(std::move(values.Value()), enumerator)))
                return S_OK;
            const HRESULT hr = call.Exit(E_OUTOFMEMORY);
            const bool reports = m_conventions.missingEnumerator == CollectionConventions::MissingEnumerator::Reported;
            return reports ? this->ReportError(hr, MSG_OUT_OF_MEMORY) : hr;
        });
    }

protected:
    CollectionImpl(REFCLSID classId, const CollectionConventions& conventions, const CollectionTrace& trace) noexcept
        : DualObject<Interface, EnumImplBase>(classId, Interface::iid), m_conventions(conventions), m_trace(trace)
    {
    }

    // What a template supplies. The lock is held, and an index counts from 0 and lies inside the collection.

    virtual Result<std::size_t> CountElements() const = 0;
    virtual HRESULT GetElement(std::size_t index, Element* element) = 0;
    /// Hands out the element that a client's index stands for.
    virtual HRESULT FindElement(const VARIANT& index, Element* element) = 0;
    /// Gives a new collection, which nobody else holds yet, the same content.
    virtual void CopyElementsTo(Class& copy) const = 0;

    /// The element as _NewEnum shows it.
    virtual Result<CComVariant> GetElementValue(std::size_t index)
    {
        OutSlot<Element> slot;
        const HRESULT hr = GetElement(index, slot.Out());
        return Result<CComVariant>::Of(hr, CComVariant(static_cast<Element>(slot.held)));
    }

private:
    static SWCharString TraceElement(const Element* element)
    {
        if constexpr (std::is_pointer_v<Element>)
            return TracePointerPtr(element);
        else
            return TraceLongPtr(element);
    }

    HRESULT Guarded(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body) const noexcept
    {
        return this->GuardedCall(method, arguments, body, m_trace.where);
    }

    HRESULT Unguarded(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body) const noexcept
    {
        return this->TracedCall(method, arguments, body, m_trace.where);
    }

    Result<std::vector<CComVariant>> Snapshot()
    {
        const auto lock = this->Lock();
        const Result<std::size_t> size = CountElements();
        std::vector<CComVariant> values;
        values.reserve(size.Or({}));
        for (std::size_t index = 0; index < size.Or({}); ++index) {
            Result<CComVariant> value = GetElementValue(index);
            if (!value)
                return {value.hr};
            values.push_back(std::move(value.Value()));
        }
        return Result<std::vector<CComVariant>>::Of(size.hr, std::move(values));
    }

    /// A null out-argument: an assertion and E_POINTER, reported when the collection's row says so.
    HRESULT RefuseNull(Call& call, RequiredPointer pointer) const
    {
        if (const CLSID* classId = m_conventions.nullPointersReportedAs)
            return call.NullPointer(pointer.message, *classId, m_trace.where);
        return call.Refuse(E_POINTER, pointer.condition, m_trace.where);
    }

    const CollectionConventions& m_conventions;
    const CollectionTrace& m_trace;
};
