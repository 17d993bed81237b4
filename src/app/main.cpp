#include "Application.h"

int main(int argc, char** argv) { return vm::RunVmprog(argc, argv); }
