# CreationTALV: detection, for Intune (custom script, "Run script as 32-bit process on 64-bit
# clients: No") and Configuration Manager (detection method "Use a custom script"), run as SYSTEM.
# Installed: exit 0 with output. Not installed: exit 0 without output. Anything else is an error
# (a non-zero exit: the program's code, 1012 when the server did not answer).
$dossier = Join-Path $env:ProgramFiles 'CreationTALV'
$programme = Join-Path $dossier 'CreationTALV.exe'
$reglage = Join-Path $dossier 'verification.txt'
if (-not (Test-Path -LiteralPath $programme -PathType Leaf) -or -not (Test-Path -LiteralPath $reglage -PathType Leaf)) {
    exit 0
}
# The file as the program's standard input, its bytes unchanged: never a PowerShell pipe, which
# Windows PowerShell 5.1 encodes in ASCII.
$verification = Start-Process -FilePath $programme -ArgumentList '/verifier', '/entree' `
    -RedirectStandardInput $reglage -NoNewWindow -Wait -PassThru
switch ($verification.ExitCode) {
    0 { "CreationTALV : l'utilisateur TALV se connecte"; exit 0 }
    1010 { exit 0 }
    default { exit $verification.ExitCode }
}
