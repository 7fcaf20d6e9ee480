// kestor: the console calculation engine.
#include "engine_run.h"

int main(int argc, char **argv) { return kestor::run_engine(argc, argv); }
