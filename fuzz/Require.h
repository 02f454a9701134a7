#pragma once

// Stops the fuzzer with a message when a property does not hold; libFuzzer then saves the
// input as a crash artifact.
void Require(bool holds, const char* property);
