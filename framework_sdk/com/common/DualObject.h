// The base of a component that offers one dual interface. Any thread may call such an object.
#pragma once

#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "common/scomobjectbase.h"

/// Answers `Interface`, IDispatch from the interface's type library, and error-info support for `Interface` alone.
template <class Interface, class Base = SComObjectBase>
class DualObject : public IDispatchImpl<Interface>, public ISupportErrorInfoImpl<Interface>, public Base {
public:
    using Base::Base;
    using Interfaces = InterfaceMap<Interface, IDispatch, ISupportErrorInfo>;
};
