TITLE=Levels
1,0,0,[H]
TITLE=Kerb notes
2,0,1,W=[G12]
8,0,0,[R]
