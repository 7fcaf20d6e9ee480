# Empty dependencies file for kestor_engine.
# This may be replaced when dependencies are built.
