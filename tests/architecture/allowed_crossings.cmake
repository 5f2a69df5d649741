# Includes kept for now across the layers, each "source -> header" (paths from the project root).
# None today. An entry that no include takes any more fails the test: delete it then.
set(allowed_crossings)
