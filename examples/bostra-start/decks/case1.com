# A first bostra session: the project deck is read before the terminal.
INCLUDE,SETUP
STANDARD
H
