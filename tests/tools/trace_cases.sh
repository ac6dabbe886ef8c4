# The calls another build's trace must answer as the native one does: output of every size, into
# a pipe as into a file, and the start-up failures. Sourced by that build's test, which gives
# `compare ARGUMENTS...`.
compare_trace_cases() {
    compare --client 545 336 --cell 7 13 --steps 40 --frame
    compare --client 1090 672 --cell 14 27 --steps 300 --state 12345 --frame
    # Far more than a pipe holds (225,001 bytes).
    compare --client 1920 1080 --cell 7 13 --steps 1 --frame
    compare --client 100.5 60.25 --cell 7.5 12.75 --steps 17 --frame
    # A field past 16-bit positions, and start-up failures: the same message and status.
    compare --client 600000 30 --cell 7 13 --steps 5 --frame
    compare --client 545 336 --cell 0 13
    compare --client 10 10 --cell 20 20 --steps 3
    compare --client 545 336 --cell 7 x
    # Output that cannot be written ends the trace with the reason and status 1.
    OUTPUT=/dev/full compare --client 545 336 --cell 7 13 --steps 1 --frame
}
