# Empty dependencies file for kestor.
# This may be replaced when dependencies are built.
