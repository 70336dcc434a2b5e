// The whole-program tests' client launcher, built into this test program as well.
#include "../program/ClientProcess.cpp"
