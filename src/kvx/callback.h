// A way to hand a function or a lambda to a routine without allocating.
#pragma once

#include <type_traits>
#include <utility>

namespace qorbel {

template <class Signature>
class Callback;

/// Refers to something callable, or to nothing. Like a string_view it owns nothing, so it is meant for arguments.
template <class Result, class... Arguments>
class Callback<Result(Arguments...)> {
public:
    Callback() = default;
    Callback(Result (*function)(Arguments...)) : function_(function) {}

    template <class Callable>
    requires std::is_class_v<Callable> && std::is_invocable_r_v<Result, const Callable&, Arguments...>
    Callback(const Callable& callable)
        : object_(&callable), invoke_([](const void* object, Arguments... arguments) -> Result {
              return (*static_cast<const Callable*>(object))(std::forward<Arguments>(arguments)...);
          }) {}

    explicit operator bool() const { return function_ != nullptr || invoke_ != nullptr; }

    Result operator()(Arguments... arguments) const {
        return function_ ? function_(std::forward<Arguments>(arguments)...)
                         : invoke_(object_, std::forward<Arguments>(arguments)...);
    }

private:
    Result (*function_)(Arguments...) = nullptr;
    const void* object_ = nullptr;
    Result (*invoke_)(const void*, Arguments...) = nullptr;
};

} // namespace qorbel
