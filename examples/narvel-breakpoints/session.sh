# Four runs of narvel ($PROGRAM) on the square of narvel-square, SOLVE1's trace named in
# files/debug, each leaving the breakpoint loop another way; after each run, its name and its
# exit status.
run() { "$PROGRAM"; echo "=== $1: exit status $?"; }
printf 'NRBREAKS=1\nLPRNAME=SOLVE1\nSTOP\n' >files/debug
printf '4.0\n7\nSOLVE\nEND\n' | run "STOP"                   # ends the run at once: status 1
printf 'NRBREAKS=1\nLPRNAME=SOLVE1\nQUIT\n' >files/debug
printf '4.0\n7\nSOLVE\nEND\n' | run "QUIT"                   # ends the run: status 0
printf 'NRBREAKS=1\nLPRNAME=SOLVE1\nSOLOUT=999,G\n' >files/debug
printf '4.0\n7\nSOLVE\nEND\n' | run "SOLOUT=999,G"           # a switch that never fires: on to the end
printf 'NRBREAKS=0\n' >files/debug
printf '4.0\n7\nSOLVE\nEND\n' | run "NRBREAKS=0"             # no breakpoint loop at all
