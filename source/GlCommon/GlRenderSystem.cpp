/*
 * Connects the engine's render system to OpenGL: it finds out what the driver offers, then hands
 * out lights, draws and GPU objects accordingly. Initialise needs a current context and comes
 * first, since it loads the entry points through GLEW and sets the static capability flags that
 * later calls consult. Those flags are shared by the whole process, while the version numbers, the
 * free lights and the renderer lists belong to each object. A change of shader program passes
 * through SetCurrentShaderProgram, which refreshes the light renderers and the matrix functions.
 * Factories for unsupported kinds return an empty pointer, so callers must test the result.
 */
#include <GL/glew.h>

#include "GlCommon/GlRenderSystem.h"

#include "GlCommon/CgGlFragmentShader.h"
#include "GlCommon/CgGlGeometryShader.h"
#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/CgGlVertexShader.h"
#include "GlCommon/GlFragmentShader.h"
#include "GlCommon/GlGeometryShader.h"
#include "GlCommon/GlShaderProgram.h"
#include "GlCommon/GlVertexAttribsBuffer.h"
#include "GlCommon/GlVertexShader.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "trivetutils/Colour.h"

using Trivet::String;

namespace Trivet3D
{
	namespace
	{
		String const Stars( std::string( 120, '*' ).c_str() );

		// Reads the profile mask of the current context on every call, so the answer follows a
		// change of context. Only the core bit counts: a compatibility context gives false, as
		// does a context that knows no profiles.
		bool IsCoreContext()
		{
			// Must start at 0, because a failed glGetIntegerv writes nothing and the test below
			// would read an undefined value.
			GLint l_iMask = 0;
			glGetIntegerv( GL_CONTEXT_PROFILE_MASK, &l_iMask );
			// Before 3.2 the query fails and leaves 0: a context without profiles has every legacy call.
			glGetError();
			return ( l_iMask & GL_CONTEXT_CORE_PROFILE_BIT ) != 0;
		}
	}

	std::atomic< bool > GlRenderSystem::sm_useVertexBufferObjects{ false };
	bool GlRenderSystem::sm_extensionsLoaded = false;
	// Static so that a scene submitting quads every frame logs one warning, not one for each draw.
	bool GlRenderSystem::sm_quadsRefusalLogged = false;

	// The version stays at 1.0 until CheckShaderSupport climbs its ladder. All eight lights start
	// out free, as the values 0x4000 to 0x4007.
	GlRenderSystem::GlRenderSystem( SceneManager * p_pSceneManager )
		: RenderSystem( p_pSceneManager )
		, m_iOpenGlMajor( 1 )
		, m_iOpenGlMinor( 0 )
	{
		for ( int l_i = 0; l_i < LightCount; ++l_i )
		{
			m_setFreeLights.insert( FirstLight + l_i );
		}
	}

	GlRenderSystem::~GlRenderSystem()
	{
		// The qualified name spells out what the language does here anyway: inside a destructor
		// the call cannot reach an override in a derived class. Running after Delete is harmless,
		// as the lists and the context map are then empty.
		GlRenderSystem::Cleanup();
		_deleteContexts();
	}

	void GlRenderSystem::Initialise()
	{
		Logger::LogMessage( String( "GlRenderSystem :: Initialise" ) );

		// The flag is static, so a second render system in the same process stops here too, until
		// _resetProcessState clears it.
		if ( sm_initialised )
		{
			return;
		}

		Logger::LogMessage( Stars );
		Logger::LogMessage( String( "Initialising OpenGL" ) );
		// Comes before the capability tests, because the function pointers they examine are null
		// until GLEW has loaded them. When loading fails the exception leaves from here, and
		// sm_initialised stays false so that a later call tries again.
		InitOpenGlExtensions();

		sm_useMultiTexturing = false;

		// GLEW leaves an entry point null when the driver lacks it, so testing the pointers tells
		// whether the calls can be made. A single missing one turns the feature off.
		if ( glActiveTexture && glClientActiveTexture && glMultiTexCoord2fARB )
		{
			Logger::LogMessage( String( "Using Multitexturing" ) );
			sm_useMultiTexturing = true;
		}

		sm_useVertexBufferObjects = false;

		// glMultiDrawArrays is tested along with the buffer calls: a driver without it is treated
		// as having no buffer objects, and _createAttribsBuffer then makes none.
		if ( glGenBuffers && glBindBuffer && glDeleteBuffers && glBufferData && glBufferSubData && glMultiDrawArrays )
		{
			Logger::LogMessage( String( "Using Vertex Buffer Objects" ) );
			sm_useVertexBufferObjects = true;
		}

		Logger::LogMessage( String( "OpenGL Initialisation Ended" ) );
		Logger::LogMessage( Stars );
		sm_initialised = true;
		GlPipeline::InitFunctions();
	}

	// The flags have to go back together. With sm_initialised left set, Initialise would return at
	// once. With sm_extensionsLoaded left set, glewInit would not run again for the next context.
	// CheckShaderSupport skips the version ladder when UseShaders() already holds, so the two
	// shader flags are cleared as well.
	void GlRenderSystem::_resetProcessState()
	{
		sm_extensionsLoaded = false;
		sm_quadsRefusalLogged = false;
		sm_useVertexBufferObjects = false;
		sm_initialised = false;
		sm_useShaders = false;
		sm_forceShaders = false;
		sm_useMultiTexturing = false;
		sm_useGeometryShaders = false;
	}

	void GlRenderSystem::Delete()
	{
		// This call is virtual, so a derived class's Cleanup runs here, unlike in the destructor.
		// The renderers are dropped while the contexts are still registered.
		Cleanup();
		_deleteContexts();
	}

	void GlRenderSystem::Cleanup()
	{
		m_arraySubmeshRenderers.clear();
		m_arrayTexEnvRenderers.clear();
		m_arrayTextureRenderers.clear();
		m_arrayPassRenderers.clear();
		m_arrayLightRenderers.clear();
		m_arrayWindowRenderers.clear();
		m_arrayCameraRenderers.clear();
	}

	bool GlRenderSystem::InitOpenGlExtensions()
	{
		if ( sm_extensionsLoaded )
		{
			return true;
		}

		// glewExperimental stays off: it would report every version whose entry points the library has,
		// whatever the context's own version.
		GLenum l_eError = glewInit();

		// LogError throws when its second argument is true, so nothing below runs after a failed
		// glewInit and sm_extensionsLoaded stays false.
		if ( l_eError != GLEW_OK )
		{
			Logger::LogError( String( reinterpret_cast< char const * >( glewGetErrorString( l_eError ) ) ), true );
		}

		// glewInit may leave GL_INVALID_ENUM behind on core contexts: not ours to report.
		glGetError();
		Logger::LogMessage( String( "Vendor : " ) + reinterpret_cast< char const * >( glGetString( GL_VENDOR ) ) );
		Logger::LogMessage( String( "Renderer : " ) + reinterpret_cast< char const * >( glGetString( GL_RENDERER ) ) );
		Logger::LogMessage( String( "OpenGL Version : " ) + reinterpret_cast< char const * >( glGetString( GL_VERSION ) ) );
		// Has to be set before the next call: CheckShaderSupport comes back to this method while
		// the flag is false, and the two would call each other without end.
		sm_extensionsLoaded = true;
		CheckShaderSupport();
		return sm_extensionsLoaded;
	}

	bool GlRenderSystem::CheckShaderSupport()
	{
		if ( !sm_extensionsLoaded )
		{
			// Runs this check once GLEW is loaded (or throws).
			InitOpenGlExtensions();
			// InitOpenGlExtensions has already run the whole check through its own call to
			// CheckShaderSupport, so only the result is left to return.
			return UseShaders();
		}

		// Geometry shaders are core from 3.2 on; older drivers may offer them through either
		// extension. The line stands before the early return so that it runs even when shaders
		// were accepted earlier.
		sm_useGeometryShaders = GLEW_VERSION_3_2 || glewGetExtension( "GL_ARB_geometry_shader4" ) || glewGetExtension( "GL_EXT_geometry_shader4" );

		if ( UseShaders() )
		{
			return true;
		}

		struct Rung { GLboolean m_bReported; int m_iMajor; int m_iMinor; char const * m_szMessage; };
		// Ordered from newest to oldest, because GLEW sets the flag of every version up to the
		// context's own and the loop stops at the first one set. A 3.3 context has 3.2, 3.1 and
		// the rest set too, but stops at 3.3. A 4.6 context stops at the first rung and is
		// recorded as 4.0. The flags are runtime values, so the table is built on each call.
		Rung const l_ladder[] =
		{
			{ GLEW_VERSION_4_0, 4, 0, "Using version 4.0 (or higher) core functions" },
			{ GLEW_VERSION_3_3, 3, 3, "Using version 3.3 core functions" },
			{ GLEW_VERSION_3_2, 3, 2, "Using version 3.2 core functions" },
			{ GLEW_VERSION_3_1, 3, 1, "Using version 3.1 core functions" },
			{ GLEW_VERSION_3_0, 3, 0, "Using version 3.0 core functions" },
			{ GLEW_VERSION_2_1, 2, 1, "Using version 2.1 core functions" },
			{ GLEW_VERSION_2_0, 2, 0, "Using version 2.0 core functions" },
			{ GLEW_VERSION_1_5, 1, 5, "Using version 1.5 core functions" },
			{ GLEW_VERSION_1_4, 1, 4, "Using version 1.4 core functions" },
			{ GLEW_VERSION_1_3, 1, 3, "Using version 1.3 core functions" },
			{ GLEW_VERSION_1_2, 1, 2, "Using version 1.2 core functions" },
		};
		// The fallback when no rung matches: a 1.1 context is recorded as 1.0.
		m_iOpenGlMajor = 1;
		m_iOpenGlMinor = 0;

		for ( Rung const & l_rung : l_ladder )
		{
			if ( l_rung.m_bReported )
			{
				m_iOpenGlMajor = l_rung.m_iMajor;
				m_iOpenGlMinor = l_rung.m_iMinor;
				Logger::LogMessage( String( l_rung.m_szMessage ) );
				break;
			}
		}

		// The tests do not stop at the first failure, so the log names every missing extension in
		// one run.
		bool l_bShaders = true;

		if ( !glewGetExtension( "GL_ARB_fragment_shader" ) )
		{
			Logger::LogWarning( String( "OpenGL : GL_ARB_fragment_shader extension is not available" ) );
			l_bShaders = false;
		}

		if ( !glewGetExtension( "GL_ARB_vertex_shader" ) )
		{
			Logger::LogWarning( String( "OpenGL : GL_ARB_vertex_shader extension is not available!" ) );
			l_bShaders = false;
		}

		if ( !glewGetExtension( "GL_ARB_shader_objects" ) )
		{
			Logger::LogWarning( String( "OpenGL : GL_ARB_shader_objects extension is not available!" ) );
			l_bShaders = false;
		}

		// The GLSL objects call the OpenGL 2.0 entry points, which GLEW loads only for a 2.0 driver.
		if ( l_bShaders && !GLEW_VERSION_2_0 )
		{
			Logger::LogWarning( String( "OpenGL : GLSL needs OpenGL 2.0" ) );
			l_bShaders = false;
		}

		sm_useShaders = l_bShaders;

		if ( l_bShaders )
		{
			Logger::LogMessage( String( "Using OpenGL Shading Language" ) );
		}

		return UseShaders();
	}

	void GlRenderSystem::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		// glLightModelfv reads four consecutive floats through its pointer, so the components are
		// gathered in an array of their own.
		float const l_components[4] = { p_clColour[0], p_clColour[1], p_clColour[2], p_clColour[3] };
		glLightModelfv( GL_LIGHT_MODEL_AMBIENT, l_components );
	}

	// The set is ordered, so begin() is the lowest free light. With 0x4000 and 0x4001 lent out and
	// 0x4000 given back, the next call returns 0x4000 again, not 0x4002.
	int GlRenderSystem::LockLight()
	{
		if ( m_setFreeLights.empty() )
		{
			return -1;
		}

		int l_iResult = *m_setFreeLights.begin();
		m_setFreeLights.erase( m_setFreeLights.begin() );
		return l_iResult;
	}

	void GlRenderSystem::UnlockLight( int p_iIndex )
	{
		// The upper bound is exclusive: 0x4007 is accepted and 0x4008 ignored. The -1 of a failed
		// LockLight can therefore be passed back without effect. Giving a light back twice changes
		// nothing, because a set holds each value once.
		if ( p_iIndex >= FirstLight && p_iIndex < FirstLight + LightCount )
		{
			m_setFreeLights.insert( p_iIndex );
		}
	}

	// Turns a number of primitives into a number of indices, then issues one draw. The unnamed
	// parameters, the lowest index and the vertex count, are not needed by glDrawElements. An
	// element buffer must be bound, as the last argument of the draw is an offset into it and not
	// an address.
	void GlRenderSystem::DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int, unsigned int, unsigned int p_uiFirstIndex, unsigned int p_uiPrimitiveCount )
	{
		GLenum l_eMode = GL_TRIANGLES;
		// Counted in 64 bits so that the limit test below sees the true value. In 32 bits,
		// 1,500,000,000 triangles would wrap from 4,500,000,000 indices to 205,032,704 and pass
		// the test.
		unsigned long long l_ullCount = 0;

		switch ( p_eType )
		{
		case eTriangles:
			l_eMode = GL_TRIANGLES;
			l_ullCount = p_uiPrimitiveCount * 3ull;
			break;

		case eLines:
			l_eMode = GL_LINES;
			l_ullCount = p_uiPrimitiveCount * 2ull;
			break;

		case ePoints:
			l_eMode = GL_POINTS;
			l_ullCount = p_uiPrimitiveCount;
			break;

		// Each triangle after the first adds one index: 5 triangles take 7. Zero primitives give 2
		// indices, too few for a triangle, so nothing is drawn.
		case eTriangleStrip:
			l_eMode = GL_TRIANGLE_STRIP;
			l_ullCount = p_uiPrimitiveCount + 2ull;
			break;

		case eTriangleFan:
			// A fan of n triangles has n + 2 vertices, as a strip has.
			l_eMode = GL_TRIANGLE_FAN;
			l_ullCount = p_uiPrimitiveCount + 2ull;
			break;

		case eQuads:
		case eQuadStrip:
			// The core profile removed both quad modes, so the draw is refused here instead of
			// raising a GL error.
			if ( IsCoreContext() )
			{
				if ( !sm_quadsRefusalLogged )
				{
					sm_quadsRefusalLogged = true;
					Logger::LogWarning( String( "GlRenderSystem :: DrawIndexedPrimitives - Quads cannot be drawn by a core profile context" ) );
				}

				return;
			}

			l_eMode = p_eType == eQuads ? GL_QUADS : GL_QUAD_STRIP;
			// Separate quads take 4 indices each, while a strip shares an edge between neighbours:
			// 3 quads need 12 indices as eQuads and 8 as eQuadStrip.
			l_ullCount = p_eType == eQuads ? p_uiPrimitiveCount * 4ull : p_uiPrimitiveCount * 2ull + 2ull;
			break;

		default:
			return;
		}

		// A count that GLsizei cannot hold draws nothing rather than a wrapped count.
		if ( l_ullCount > 0x7fffffffull )
		{
			Logger::LogError( "GlRenderSystem :: DrawIndexedPrimitives - %u primitives of type %d are more than one draw can take", p_uiPrimitiveCount, int( p_eType ) );
			return;
		}

		// The index is widened before it is multiplied, so where pointers have 64 bits a large
		// first index does not wrap. A first index of 6 gives byte offset 24, as each index is 4
		// bytes.
		glDrawElements( l_eMode, GLsizei( l_ullCount ), GL_UNSIGNED_INT, reinterpret_cast< void const * >( std::uintptr_t( p_uiFirstIndex ) * 4u ) );
	}

	void GlRenderSystem::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		// Setting the same program again costs nothing; without this test every light renderer
		// would be initialised once more.
		if ( p_pProgram == m_pCurrentProgram )
		{
			return;
		}

		// The base class records the new program first, so the light renderers and the pipeline
		// that are set up below find it already current.
		RenderSystem::SetCurrentShaderProgram( p_pProgram );

		for ( std::shared_ptr< LightRenderer > const & l_pRenderer : GetRenderers< LightRenderer >() )
		{
			l_pRenderer->Initialise();
		}

		GlPipeline::InitFunctions();
	}

	// Static, because a program can die when no render system exists; the singleton is tested for
	// that reason. The argument may be a program of another kind, in which case only the test for
	// the current program applies.
	void GlRenderSystem::ForgetShaderProgram( ShaderProgramBase * p_pProgram )
	{
		if ( !p_pProgram )
		{
			return;
		}

		// The cast still succeeds when called from the body of ~GlShaderProgram, where the object
		// counts as a GlShaderProgram. From a base class destructor it would give null and the
		// cached locations would stay.
		if ( GlShaderProgram * l_pGlProgram = dynamic_cast< GlShaderProgram * >( p_pProgram ) )
		{
			GlPipeline::ForgetProgramObject( l_pGlProgram->GetProgramObject() );
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( l_pRenderSystem && l_pRenderSystem->GetCurrentShaderProgram() == p_pProgram )
		{
			// Goes through the virtual setter, so the light renderers and matrix functions are set
			// up again for having no program.
			l_pRenderSystem->SetCurrentShaderProgram( nullptr );
		}
	}

	std::shared_ptr< GlslShaderObject > GlRenderSystem::_createGlslVertexShader()
	{
		return std::make_shared< GlVertexShader >();
	}

	std::shared_ptr< GlslShaderObject > GlRenderSystem::_createGlslFragmentShader()
	{
		return std::make_shared< GlFragmentShader >();
	}

	std::shared_ptr< GlslShaderObject > GlRenderSystem::_createGlslGeometryShader()
	{
		return std::make_shared< GlGeometryShader >();
	}

	// OpenGL takes no HLSL, so this and the other HLSL factories give an empty pointer.
	std::shared_ptr< HlslShaderObject > GlRenderSystem::_createHlslVertexShader()
	{
		return nullptr;
	}

	std::shared_ptr< HlslShaderObject > GlRenderSystem::_createHlslFragmentShader()
	{
		return nullptr;
	}

	std::shared_ptr< HlslShaderObject > GlRenderSystem::_createHlslGeometryShader()
	{
		return nullptr;
	}

	std::shared_ptr< CgShaderObject > GlRenderSystem::_createCgVertexShader()
	{
		return std::make_shared< CgGlVertexShader >();
	}

	std::shared_ptr< CgShaderObject > GlRenderSystem::_createCgFragmentShader()
	{
		return std::make_shared< CgGlFragmentShader >();
	}

	std::shared_ptr< CgShaderObject > GlRenderSystem::_createCgGeometryShader()
	{
		return std::make_shared< CgGlGeometryShader >();
	}

	std::shared_ptr< HlslShaderProgram > GlRenderSystem::_createHlslShaderProgram( String const &, String const &, String const & )
	{
		return nullptr;
	}

	std::shared_ptr< CgShaderProgram > GlRenderSystem::_createCgShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		return std::make_shared< CgGlShaderProgram >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	// Common body of the typed factories below: T is the component type and N the number of
	// components per vertex. The result is empty without buffer objects or shaders, so callers
	// need a path that does without the attribute.
	template< typename T, uint32_t N >
	std::shared_ptr< VertexAttribsBuffer< T > > GlRenderSystem::_createAttribsBuffer( String const & p_strArg )
	{
		if ( !sm_useVertexBufferObjects || !UseShaders() )
		{
			return nullptr;
		}

		std::shared_ptr< GlVertexAttribsBuffer< T, N > > l_pBuffer = std::make_shared< GlVertexAttribsBuffer< T, N > >( p_strArg );

		// A buffer that the manager does not accept is released on return, since the local pointer
		// is dropped, and the caller gets an empty pointer.
		if ( !BufferManager::AddBuffer( l_pBuffer ) )
		{
			return nullptr;
		}

		return l_pBuffer;
	}

	// The number in each name must match the second template argument: it sets the components per
	// vertex, and a mismatch would still compile because the return type carries only T.
	std::shared_ptr< VertexAttribsBuffer< bool > > GlRenderSystem::_create1BoolVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< bool, 1 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< int > > GlRenderSystem::_create1IntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< int, 1 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > GlRenderSystem::_create1UIntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< unsigned int, 1 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< float > > GlRenderSystem::_create1FloatVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< float, 1 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< double > > GlRenderSystem::_create1DoubleVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< double, 1 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< bool > > GlRenderSystem::_create2BoolVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< bool, 2 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< int > > GlRenderSystem::_create2IntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< int, 2 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > GlRenderSystem::_create2UIntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< unsigned int, 2 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< float > > GlRenderSystem::_create2FloatVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< float, 2 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< double > > GlRenderSystem::_create2DoubleVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< double, 2 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< bool > > GlRenderSystem::_create3BoolVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< bool, 3 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< int > > GlRenderSystem::_create3IntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< int, 3 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > GlRenderSystem::_create3UIntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< unsigned int, 3 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< float > > GlRenderSystem::_create3FloatVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< float, 3 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< double > > GlRenderSystem::_create3DoubleVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< double, 3 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< bool > > GlRenderSystem::_create4BoolVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< bool, 4 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< int > > GlRenderSystem::_create4IntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< int, 4 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > GlRenderSystem::_create4UIntVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< unsigned int, 4 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< float > > GlRenderSystem::_create4FloatVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< float, 4 >( p_strArg ); }
	std::shared_ptr< VertexAttribsBuffer< double > > GlRenderSystem::_create4DoubleVertexAttribsBuffer( String const & p_strArg ) { return _createAttribsBuffer< double, 4 >( p_strArg ); }

	void GlRenderSystem::_deleteContexts()
	{
		// The map is emptied before any context is deleted, so code reached from a context's
		// destructor finds no entry that points to a deleted context. It also makes a second call
		// do nothing.
		ContextMap l_mapContexts;
		std::swap( l_mapContexts, m_mapContexts );

		for ( auto const & l_entry : l_mapContexts )
		{
			delete l_entry.second;
		}

		// Both point to contexts without owning them, so they are cleared once the contexts are
		// gone.
		m_pMainContext = nullptr;
		m_pCurrentContext = nullptr;
	}
}
