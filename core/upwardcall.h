#pragma once
#include <functional>
#include <type_traits>
#include <utility>

// A call from a lower folder into a higher one, which the lower folder may not include: declared
// beside its caller, filled by app/ when the program's layers are installed (InstallUpwardCalls).
// Unfilled, it does nothing and gives back a default value.
template <typename Signature> class UpwardCall;

template <typename Result, typename... Args> class UpwardCall<Result(Args...)>
{
public:
    void Fill(std::function<Result(Args...)> target) { target_ = std::move(target); }
    bool IsFilled() const { return bool(target_); }
    Result operator()(Args... args) const
    {
        if (target_)
            return target_(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }

private:
    std::function<Result(Args...)> target_;
};
