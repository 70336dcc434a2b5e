// The whole-program tests' launcher, built into this test program as well.
#include "../program/ClientProcess.cpp"
