@echo off
rem CreationTALV: a monitoring probe (Nagios/NRPE, Zabbix system.run, PRTG "EXE/Script"), run
rem as SYSTEM or an administrator after installer.cmd. It changes nothing and needs no
rem administrator's password. Exit code as Nagios reads it: 0 OK, 2 critical (TALV does not
rem log in), 3 unknown (the program's code says why: 1012 the server does not answer, ...).
setlocal EnableExtensions
set "DOSSIER=%ProgramFiles%\CreationTALV"
"%DOSSIER%\CreationTALV.exe" /verifier /entree <"%DOSSIER%\verification.txt" >nul
set "CODE=%errorlevel%"
if "%CODE%"=="0" goto ok
if "%CODE%"=="1010" goto critique
echo INCONNU - CreationTALV /verifier : code %CODE%
exit /b 3
:ok
echo OK - l'utilisateur TALV se connecte
exit /b 0
:critique
echo CRITIQUE - l'utilisateur TALV ne se connecte pas avec le mot de passe prevu
exit /b 2
