# Three runs of bostra ($PROGRAM), each answering the project prompt with the name of a deck.
set -e
echo steps | "$PROGRAM"      # 10 steps from the uniform stream, text dumps TAPE2 and TAPE1
echo convert | "$PROGRAM"    # the text TAPE1 converted into TAPE2, in direct access
mv TAPE2 TAPE1               # a restart reads TAPE1
echo restart | "$PROGRAM"    # the mesh again, then 10 more steps from TAPE1
