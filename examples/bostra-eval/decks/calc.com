# the project deck reads the EVAL file, then the terminal takes over
EVAL,CALC
