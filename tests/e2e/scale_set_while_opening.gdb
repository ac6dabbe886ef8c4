# Sets a new desktop scale while the window is being made: after the display's first reading of
# the scale, before the window's own connection listens for changes.
set pagination off
set breakpoint pending on
tbreak tavrel::x11::MakeProgramWindow
run
shell echo 'Xft.dpi: 192' | xrdb -merge
continue
