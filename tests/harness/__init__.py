"""What the scripts of the real executable's tests and of the benchmarks share: X servers and
desktops, the game's window, the wine prefix, the browser."""
