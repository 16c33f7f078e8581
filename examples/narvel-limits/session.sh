# Ten runs of narvel ($PROGRAM) on the square of narvel-square, each at a limit of what narvel
# takes; after each run, its name and its exit status.
run() { "$PROGRAM"; echo "=== $1: exit status $?"; }
printf 'NRBREAKS=0\n' >files/debug
printf '2.0E6\n' | run "OMEGA 2.0E6"                                   # above 1.0E+06: refused
printf '4.0\n4\n0\nEND\n' | run "angle 0"                              # the incident wave's direction: taken
printf '4.0\n4\n360\nEND\n' | run "angle 360"                          # 360, the same direction: taken
printf '4.0\n4\n-10\nEND\n' | run "angle -10"                          # below 0: refused
printf '4.0\n4\n400\nEND\n' | run "angle 400"                          # above 360: refused
printf '4.0\n7\nSOLVE\nTWODIM,DIVISION=6\nEND\n' | run "DIVISION=6"    # above 5: taken as 5
printf '4.0\n7\nSOLVE\nTWODIM,DIVISION=-1\nEND\n' | run "DIVISION=-1"  # below 0: taken as 0
printf '4.0\n7\nMESH,LASER=solution1\nLASER=solution2\nEND\n' | run "LASER=solution1, LASER=solution2"
printf 'NRBREAKS=0\nREF-LIST\n20001\nEND\n' >files/debug
printf '4.0\n7\nREFINE\nEND\n' | run "REF-LIST 20001"                  # a count above 20000: refused
printf 'NRBREAKS=0\nREF-LIST\n2 3 3\nEND\n' >files/debug
printf '4.0\n7\nREFINE\nMESH\nEND\n' | run "REF-LIST 2 3 3"            # element 3 twice: broken once
