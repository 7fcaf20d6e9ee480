# Empty dependencies file for rel.
# This may be replaced when dependencies are built.
