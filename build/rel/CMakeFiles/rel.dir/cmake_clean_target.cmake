file(REMOVE_RECURSE
  "librel.a"
)
