#pragma once

namespace kovra_test {

// In the AddressSanitizer build: checks for leaks at once, and ends the
// program with the report when there are any; does nothing in other builds.
// The test programs call it when their cases are done, rather than leaving
// the check to the end of the process: it first clears the calling thread's
// vector registers and the stack that the cases' calls used, so that a stale
// copy of a pointer there (left by a copy deep inside the solver, say) no
// longer keeps a lost object reachable. Threads other than the caller keep
// theirs: an object lost by the optimiser's worker is reported once the
// worker has ended.
void checkLeaksNow();

} // namespace kovra_test
