#pragma once
// A broken internal rule (a call answered twice, say). The product drops what broke the rule and
// goes on; test programs install a handler that fails the running test.

namespace corvanta {

using InvariantHandler = void (*)(const char* what);

void set_invariant_handler(InvariantHandler handler);
void invariant_failed(const char* what);

} // namespace corvanta
