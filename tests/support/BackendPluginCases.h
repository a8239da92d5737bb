#pragma once

#include "support/TempFolder.h"

#include "Trivet3D/main/RendererDriver.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/Version.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! What every render back-end plug-in promises the engine: its file, driver type, driver name and the
	//! engine version it needs.
	struct BackendPluginCase
	{
		char const * m_szPlugin;
		Trivet3D::RendererDriver::eDRIVER_TYPE m_eType;
		char const * m_szDriverName;
		int m_iMajor;
		int m_iMinor;
	};

	//! Every back-end of the project, one line each.
	inline std::vector< BackendPluginCase > const & BackendPluginCases()
	{
		static std::vector< BackendPluginCase > const s_cases =
		{
			{ "OglCompatBackend", Trivet3D::RendererDriver::eOpenGl2, "OpenGL 2.x graphics driver", 0, 5 },
			{ "OglCoreBackend", Trivet3D::RendererDriver::eOpenGl3, "OpenGL 3.x graphics driver", 0, 5 },
			{ "D3d9Backend", Trivet3D::RendererDriver::eDirect3D9, "Direct3D 9 graphics renderer", 0, 5 },
		};
		return s_cases;
	}

	//! The case of that plug-in; fails the test when the table has none.
	inline BackendPluginCase const * FindBackendPluginCase( std::string const & p_strPlugin )
	{
		for ( BackendPluginCase const & l_case : BackendPluginCases() )
		{
			if ( p_strPlugin == l_case.m_szPlugin )
			{
				return &l_case;
			}
		}

		ADD_FAILURE() << "no plug-in case for " << p_strPlugin;
		return nullptr;
	}

	//! Loads the plug-in from the build folder and checks the contract: both entry points, the version,
	//! one driver under its type with its name (the same text object each time), a second registration
	//! dropped, and no other driver type taken.
	inline void CheckBackendPluginContract( BackendPluginCase const & p_case )
	{
		SCOPED_TRACE( p_case.m_szPlugin );
		typedef void ( *VersionFunction )( Trivet3D::Version * );
		typedef void ( *RegisterFunction )( Trivet3D::Root * );
		std::string l_strPath = BinaryFolder() + "/" + p_case.m_szPlugin + ".so";
		void * l_pLibrary = dlopen( l_strPath.c_str(), RTLD_NOW );
		ASSERT_NE( l_pLibrary, nullptr ) << dlerror();
		VersionFunction l_pfnVersion = reinterpret_cast< VersionFunction >( dlsym( l_pLibrary, "GetRequiredVersion" ) );
		RegisterFunction l_pfnRegister = reinterpret_cast< RegisterFunction >( dlsym( l_pLibrary, "RegisterPlugin" ) );
		ASSERT_NE( l_pfnVersion, nullptr );
		ASSERT_NE( l_pfnRegister, nullptr );

		Trivet3D::Version l_version( 9, 9 );
		l_pfnVersion( &l_version );
		EXPECT_EQ( l_version.GetMajor(), p_case.m_iMajor );
		EXPECT_EQ( l_version.GetMinor(), p_case.m_iMinor );

		{
			// Its drivers live in the library: the root goes before the library is closed.
			std::unique_ptr< Trivet3D::Root > l_pRoot = std::make_unique< Trivet3D::Root >( 25 );
			Trivet3D::RendererServer & l_server = l_pRoot->GetRendererServer();
			l_pfnRegister( l_pRoot.get() );
			Trivet3D::RendererDriverPtr l_pDriver = l_server.GetRenderer( p_case.m_eType );
			ASSERT_TRUE( l_pDriver );
			EXPECT_EQ( l_pDriver->GetName(), Trivet::String( p_case.m_szDriverName ) );
			EXPECT_EQ( &l_pDriver->GetName(), &l_pDriver->GetName() );

			for ( Trivet3D::RendererDriver::eDRIVER_TYPE l_eOther : { Trivet3D::RendererDriver::eOpenGl2, Trivet3D::RendererDriver::eOpenGl3, Trivet3D::RendererDriver::eDirect3D9 } )
			{
				if ( l_eOther != p_case.m_eType )
				{
					EXPECT_FALSE( l_server.GetRenderer( l_eOther ) ) << "driver type " << int( l_eOther );
				}
			}

			l_pfnRegister( l_pRoot.get() );
			EXPECT_EQ( l_server.GetRenderer( p_case.m_eType ), l_pDriver ) << "a second registration replaced the first";
			l_pDriver.reset();
		}

		dlclose( l_pLibrary );
	}
}
