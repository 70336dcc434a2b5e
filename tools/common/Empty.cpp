// Keeps the shared tools library non-empty while it has no writers yet.
