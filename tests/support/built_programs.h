#pragma once
// The programs of this build that the tests and benchmarks start. Their paths live in
// one small generated source (tests/CMakeLists.txt) rather than in a define on every test
// file: a define that names this build's folder would make those files differ from clone
// to clone, and a clone elsewhere could not take them from the compiler cache.

namespace kv::test {

const char* kestrovanProgram();
// The station's worker program, beside kestrovan.
const char* workerProgram();
const char* devsimProgram();
const char* packProgram();
// The small child program of the platform tests.
const char* testChildProgram();
// The bash completions the build writes.
const char* completionsFolder();
// kestrovan as a build that trusts the tests' package signer, and that signer's key.
const char* testTrustProgram();
const char* testSignerKey();

} // namespace kv::test
