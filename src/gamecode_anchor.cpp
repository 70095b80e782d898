// Anchor source so the game library always has one file.
