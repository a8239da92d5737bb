#pragma once

typedef struct _XDisplay Display;

namespace Trivet
{
	namespace Glx
	{
		//! Catches the X errors one display raises while it lives, instead of the process's handler.
		/*!
		Xlib's error handler is process-wide: the trap replaces it under a lock, records the errors of its
		display and hands those of any other display to the handler it replaced. End (or the destructor)
		flushes the display with XSync, so every error of the requests made meanwhile is seen, and puts
		the replaced handler back. Traps do not nest; one trap at a time in the process.
		*/
		class GlxErrorTrap
		{
		public:
			explicit GlxErrorTrap( Display * p_pDisplay );
			~GlxErrorTrap();
			GlxErrorTrap( GlxErrorTrap const & ) = delete;
			GlxErrorTrap & operator=( GlxErrorTrap const & ) = delete;

			//! Syncs the display and stops trapping; returns whether an error was caught.
			bool End();
			//! The first error code caught (0 for none); valid after End.
			int GetErrorCode()const { return m_iErrorCode; }
			//! The request code of the first error caught.
			int GetRequestCode()const { return m_iRequestCode; }

		private:
			Display * m_pDisplay;
			bool m_bActive;
			int m_iErrorCode;
			int m_iRequestCode;
		};
	}
}
