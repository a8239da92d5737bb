/*
 * Checks the registry that maps each driver type to a back-end name and to at most one driver. A
 * minimal driver that just carries a name is added through shared pointers, and their use counts
 * show whether the server holds it or has let it go. Each test builds its own server, so no state
 * passes between them.
 */
#include "Trivet3D/main/RendererServer.h"

#include <gtest/gtest.h>

namespace
{
	using Trivet3D::RendererDriver;

	class NamedDriver : public RendererDriver
	{
	public:
		explicit NamedDriver( char const * p_szName )
			: m_strName( p_szName )
		{
		}

		Trivet::String const & GetName()const override { return m_strName; }
		void CreateRenderSystem( Trivet3D::SceneManager * )override {}

	private:
		Trivet::String m_strName;
	};
}

TEST( RendererServer, NamesTheThreeBackEnds )
{
	Trivet3D::RendererServer l_server;
	EXPECT_EQ( "OglCompatBackend", l_server.GetRendererName( RendererDriver::eOpenGl2 ) );
	EXPECT_EQ( "OglCoreBackend", l_server.GetRendererName( RendererDriver::eOpenGl3 ) );
	EXPECT_EQ( "D3d9Backend", l_server.GetRendererName( RendererDriver::eDirect3D9 ) );
	// Neither 3 nor -1 is one of the three types; both must give an empty name.
	EXPECT_EQ( "", l_server.GetRendererName( RendererDriver::eDRIVER_TYPE( 3 ) ) );
	EXPECT_EQ( "", l_server.GetRendererName( RendererDriver::eDRIVER_TYPE( -1 ) ) );
	EXPECT_EQ( 0u, l_server.GetRendererCount() );
}

TEST( RendererServer, KeepsTheFirstDriverOfAType )
{
	Trivet3D::RendererServer l_server;
	std::shared_ptr< NamedDriver > l_pFirst = std::make_shared< NamedDriver >( "first" );
	std::shared_ptr< NamedDriver > l_pSecond = std::make_shared< NamedDriver >( "second" );

	l_server.AddRenderer( RendererDriver::eOpenGl3, l_pFirst );
	l_server.AddRenderer( RendererDriver::eOpenGl3, l_pSecond );
	// A null driver must leave its type empty: it is neither counted nor found below.
	l_server.AddRenderer( RendererDriver::eOpenGl2, nullptr );

	EXPECT_EQ( l_pFirst, l_server.GetRenderer( RendererDriver::eOpenGl3 ) );
	EXPECT_EQ( nullptr, l_server.GetRenderer( RendererDriver::eOpenGl2 ) );
	EXPECT_EQ( nullptr, l_server.GetRenderer( RendererDriver::eDirect3D9 ) );
	EXPECT_EQ( 1u, l_server.GetRendererCount() );
	// The refused driver is not held.
	EXPECT_EQ( 1, l_pSecond.use_count() );

	// Being refused for one type does not bar a driver from another; the count goes from 1 to 2.
	l_server.AddRenderer( RendererDriver::eDirect3D9, l_pSecond );
	EXPECT_EQ( 2u, l_server.GetRendererCount() );
}

TEST( RendererServer, CleanupForgetsDriversAndNames )
{
	std::shared_ptr< NamedDriver > l_pDriver = std::make_shared< NamedDriver >( "driver" );
	{
		Trivet3D::RendererServer l_server;
		l_server.AddRenderer( RendererDriver::eOpenGl2, l_pDriver );
		l_server.Cleanup();

		EXPECT_EQ( 0u, l_server.GetRendererCount() );
		EXPECT_EQ( nullptr, l_server.GetRenderer( RendererDriver::eOpenGl2 ) );
		EXPECT_EQ( "", l_server.GetRendererName( RendererDriver::eOpenGl2 ) );

		// A cleaned server accepts drivers again; the 2 is the test's pointer plus the server's.
		l_server.AddRenderer( RendererDriver::eOpenGl2, l_pDriver );
		EXPECT_EQ( 2, l_pDriver.use_count() );
	}
	// The destructor released it.
	EXPECT_EQ( 1, l_pDriver.use_count() );
}
