# A first bostra session: the project deck is read before the terminal.
INCLUDE,SETUP
CUSTOM
FLOW
BCONDS
KIND=1,BOUNDARY=1
END
END
END
H
