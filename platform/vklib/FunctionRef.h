// A callback parameter that neither copies nor allocates.
#pragma once

#include <concepts>
#include <utility>

inline namespace VKLib301 {

template <class Signature>
class FunctionRef;

/// Refers to a function object, which must outlive it.
template <class Answer, class... Params>
class FunctionRef<Answer(Params...)> {
public:
    template <std::invocable<Params...> Function>
    FunctionRef(const Function& function) noexcept
        : m_function(&function), m_call([](const void* target, Params... params) -> Answer {
              return (*static_cast<const Function*>(target))(std::forward<Params>(params)...);
          })
    {
    }

    Answer operator()(Params... params) const { return m_call(m_function, std::forward<Params>(params)...); }

private:
    const void* m_function;
    Answer (*m_call)(const void*, Params...);
};

} // namespace VKLib301
