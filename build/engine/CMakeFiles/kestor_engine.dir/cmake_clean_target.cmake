file(REMOVE_RECURSE
  "libkestor_engine.a"
)
