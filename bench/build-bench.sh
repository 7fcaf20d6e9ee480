# Sourced by the benchmark scripts from the project root: installs what is
# missing, builds the engine and the model generator for benchmarks, and sets
# $engine and $make_model.
command -v /usr/bin/time >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq time; }
bash scripts/install-deps.sh
bash scripts/build.sh build-bench -DKESTOR_BUILD_BENCH=ON -DKESTOR_BUILD_TESTS=OFF -DKESTOR_BUILD_GUI=OFF
engine=$PWD/build-bench/engine/kestor
make_model=$PWD/build-bench/bench/kestor_make_model
