#pragma once

#include "trivetutils/PixelFormat.h"

#include <memory>
#include <string>

typedef struct _XDisplay Display;
typedef struct __GLXFBConfigRec * GLXFBConfig;

namespace Trivet
{
	namespace Glx
	{
		//! The drawable of one host window: a child X window with a GLX visual, kept at the host's size.
		/*!
		X fixes a window's visual when the window is created, so the host's window (any visual) is not
		drawn into: ChooseConfig picks a double-buffered RGBA configuration and creates a child window of
		the host with that configuration's visual, covering it. The child selects no input, so the host
		still receives its keyboard and mouse events. The layer's connection listens for the host's
		resizes; FollowHost (run by every make-current and swap) applies them to the child.
		*/
		class GlxSurface
		{
		public:
			//! The surface of a host X window id; null with a reason when the layer has no display
			//! connection or the window does not exist.
			static std::unique_ptr< GlxSurface > FromNative( unsigned long p_hostWindow, std::string & p_strError );
			//! Destroys the child window (before the host's) and gives the connection back.
			~GlxSurface();
			GlxSurface( GlxSurface const & ) = delete;
			GlxSurface & operator=( GlxSurface const & ) = delete;

			//! Chooses the configuration for the pixel format (RGBA, double buffered, depth 16 or more,
			//! the host's visual preferred) and creates the child window; false with a reason otherwise.
			bool ChooseConfig( Trivet::Resources::ePIXEL_FORMAT p_eFormat, std::string & p_strError );
			//! Resizes the child to the host's latest size, when the host was resized; forgets the child
			//! once the host is destroyed (the server destroys the children with it).
			void FollowHost();

			Display * GetDisplay()const { return m_pDisplay; }
			int GetScreen()const { return m_iScreen; }
			unsigned long GetHostWindow()const { return m_hostWindow; }
			//! 0 until ChooseConfig succeeded, and once the host is gone.
			unsigned long GetWindow()const { return m_window; }
			GLXFBConfig GetConfig()const { return m_config; }
			int GetWidth()const { return m_iWidth; }
			int GetHeight()const { return m_iHeight; }

		private:
			GlxSurface( Display * p_pDisplay, unsigned long p_hostWindow, int p_iScreen, int p_iWidth, int p_iHeight, unsigned long p_hostVisual, int p_iHostDepth );

		private:
			Display * m_pDisplay;
			unsigned long m_hostWindow;
			int m_iScreen;
			int m_iWidth;
			int m_iHeight;
			unsigned long m_hostVisual;
			int m_iHostDepth;
			unsigned long m_window;
			unsigned long m_colormap;
			GLXFBConfig m_config;
		};
	}
}
