// The whole-program harness of tests/program, shared rather than copied.
#include "../program/ClientProcess.cpp"
