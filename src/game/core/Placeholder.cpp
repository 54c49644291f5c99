// placeholder so the game library has a source until the first game file lands.
