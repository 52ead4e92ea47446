#pragma once
// A visitor built from lambdas; a variant member without a lambda fails to compile.

namespace corvanta {

template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace corvanta
