// Frame time of the engine drawing N cube geometries with one directional light in a 64 x 64 window,
// against a plain OpenGL loop drawing the same vertices (one buffer pair per cube, 44-byte vertices,
// 36 indices) with the same program, the same uniforms and one swap per frame.
// GLEW before any other OpenGL header.
#include <GL/glew.h>

#include "FrameBench.h"

#include "support/BackendEngine.h"

#include "OglCoreBackend/Gl3BuiltinShaders.h"

#include "Trivet3D/main/RendererServer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
	// Width and height in pixels of both benchmarks' windows. Being square, it lets PlainFrames
	// use the same factor for x and y in its projection matrix.
	constexpr int Side = 64;

	//! The cubes on a grid in front of the camera, each a mesh of its own.
	std::string CubesScript( int p_iCount )
	{
		std::ostringstream l_stream;
		l_stream << "ambient_light 0.2 0.2 0.2 1\n"
			<< "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t}\n}\n"
			<< "scene_node LightNode\n{\n}\n"
			<< "light Sun\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tdiffuse 1 1 1\n}\n";
		// Smallest square grid that holds every cube: 100 cubes give 10 per row, and 1000 give 32
		// because the root is 31.6, which leaves 8 cubes in the last row. PlainFrames computes the
		// same value, so both must change together.
		int const l_iPerRow = int( std::ceil( std::sqrt( double( p_iCount ) ) ) );

		for ( int i = 0; i < p_iCount; ++i )
		{
			// Column and row are scaled to start at -3 and stay below 3 whatever the count. With
			// 100 cubes the step is 0.6, so column 0 is at -3 and column 9 at 2.4.
			float const l_fX = ( float( i % l_iPerRow ) / float( l_iPerRow ) - 0.5f ) * 6.0f;
			float const l_fY = ( float( i / l_iPerRow ) / float( l_iPerRow ) - 0.5f ) * 6.0f;
			// The index goes into the node, object and mesh names to keep them distinct, while all
			// the cubes refer to the one CubeMat material.
			l_stream << "scene_node N" << i << "\n{\n\tposition " << l_fX << " " << l_fY << " 0\n}\n"
				<< "object C" << i << "\n{\n\tparent N" << i << "\n\tmesh M" << i << "\n\t{\n\t\ttype cube 0.05 0.05 0.05\n\t\tmaterial CubeMat\n\t}\n}\n";
		}

		return l_stream.str();
	}

	//! A root with the back-end's render system and one window, frames forced on this thread.
	struct EngineScene
	{
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		std::unique_ptr< TrivetTest::BareXWindow > m_pHost;
		TrivetTest::TempFolder m_folder;
		// Stays false when the driver is not found or the render window comes back empty.
		// EngineFrames reads it before drawing.
		bool m_bOk = false;

		// The steps depend on one another: the driver is looked up after its plug-in is loaded,
		// the render system is created before the scene is parsed, and the window is created last
		// from the parsed scene and the host window.
		EngineScene( char const * p_szPlugin, int p_iDriverType, int p_iCount )
		{
			TrivetTest::KeepXOpen();
			m_pRoot = std::make_unique< Trivet3D::Root >( 1000 );
			m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( p_szPlugin ), Trivet::Utils::Path( TrivetTest::BinaryFolder() ) );
			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDRIVER_TYPE( p_iDriverType ) );

			if ( !l_pDriver )
			{
				// The constructor still completes here, so the destructor will run with m_pHost
				// empty. Resetting an empty pointer does nothing.
				return;
			}

			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			Trivet3D::ScenePtr l_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
			Trivet3D::SceneFileParser l_parser( m_pRoot->GetSceneManager() );
			l_parser.ParseFile( Trivet::String( m_folder.Write( "cubes.tscn", CubesScript( p_iCount ) ) ), std::shared_ptr< Trivet3D::SceneNode >() );
			m_pHost = std::make_unique< TrivetTest::BareXWindow >( Side, Side );
			Trivet3D::RenderWindowPtr l_pWindow = m_pRoot->CreateRenderWindow( l_pScene, m_pHost->GetWindow(), Side, Side, Trivet3D::Viewport::e3DView );
			m_bOk = bool( l_pWindow );

			if ( l_pWindow )
			{
				l_pWindow->Focus();
			}
		}

		~EngineScene()
		{
			// The root was given the host's window, so it goes first. Left to themselves, members
			// are destroyed in reverse order of declaration, which would close the host window
			// before the root.
			m_pRoot.reset();
			m_pHost.reset();
		}
	};

	// The first benchmark argument is the number of cubes. Loading and parsing happen in the
	// EngineScene constructor, ahead of the timed loop.
	void EngineFrames( benchmark::State & p_state, char const * p_szPlugin, int p_iDriverType )
	{
		EngineScene l_scene( p_szPlugin, p_iDriverType, int( p_state.range( 0 ) ) );

		if ( !l_scene.m_bOk )
		{
			p_state.SkipWithError( "the back-end did not load" );
			return;
		}

		// The first frames build the buffers and the programs.
		for ( int i = 0; i < 3; ++i )
		{
			l_scene.m_pRoot->RenderOneFrame();
		}

		for ( auto _ : p_state )
		{
			l_scene.m_pRoot->RenderOneFrame();
		}

		// Counts cubes, not frames, so the item rate reads as cubes drawn per second and can be
		// compared between cube counts and with PlainFrames.
		p_state.SetItemsProcessed( p_state.iterations() * p_state.range( 0 ) );
	}

	// The null length array tells OpenGL that the source ends at its terminating zero. OpenGL
	// copies the text, so the pointer is not needed after the call.
	GLuint Compile( GLenum p_eType, char const * p_szSource )
	{
		GLuint l_uiShader = glCreateShader( p_eType );
		glShaderSource( l_uiShader, 1, &p_szSource, nullptr );
		glCompileShader( l_uiShader );
		return l_uiShader;
	}

	//! Column-major 4 x 4 product.
	void Multiply( float const * p_pA, float const * p_pB, float * p_pOut )
	{
		for ( int c = 0; c < 4; ++c )
		{
			for ( int r = 0; r < 4; ++r )
			{
				float l_fSum = 0.0f;

				for ( int k = 0; k < 4; ++k )
				{
					// Element (row r, column c) is stored at c * 4 + r, so this is the product of
					// row r of A and column c of B.
					l_fSum += p_pA[k * 4 + r] * p_pB[c * 4 + k];
				}

				// Written while later entries still have to read the inputs, so p_pOut must not
				// overlap p_pA or p_pB.
				p_pOut[c * 4 + r] = l_fSum;
			}
		}
	}

	void PlainFrames( benchmark::State & p_state )
	{
		int const l_iCount = int( p_state.range( 0 ) );
		TrivetTest::GlWindow l_window( Side, Side );

		// glewInit needs a current context, so the window is tested first and the short circuit
		// skips GLEW when there is none.
		if ( !l_window.IsOk() || glewInit() != GLEW_OK )
		{
			p_state.SkipWithError( "no OpenGL window" );
			return;
		}

		// Drops an error flag that glewInit may have left behind, so that it is not taken for an
		// error of the calls below.
		glGetError();
		GLuint l_uiProgram = glCreateProgram();
		GLuint l_uiVertex = Compile( GL_VERTEX_SHADER, Trivet3D::Gl3BuiltinShaders::DefaultVertex );
		GLuint l_uiFragment = Compile( GL_FRAGMENT_SHADER, Trivet3D::Gl3BuiltinShaders::DefaultFragment );
		glAttachShader( l_uiProgram, l_uiVertex );
		glAttachShader( l_uiProgram, l_uiFragment );
		glLinkProgram( l_uiProgram );
		GLuint l_uiVao = 0;
		// A core profile context draws only with a vertex array object bound. One object serves
		// all the cubes, which is why the loop sets the attribute pointers again for each of them.
		glGenVertexArrays( 1, &l_uiVao );
		glBindVertexArray( l_uiVao );
		// 24 vertices of 11 floats (position, normal, tangent, texture coordinates), 36 indices.
		std::vector< float > l_arrayVertices( 24 * 11, 0.0f );
		std::vector< unsigned int > l_arrayIndices( 36 );
		float const l_faces[6][3] = { { 0, 0, 1 }, { 0, 0, -1 }, { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 } };

		for ( int f = 0; f < 6; ++f )
		{
			for ( int v = 0; v < 4; ++v )
			{
				// Vertices are packed by face, 11 floats each: vertex 1 of face 2 is number 9 and
				// starts at float 99. Tangent and texture coordinates keep the zeros the vector
				// was filled with.
				float * l_pVertex = &l_arrayVertices[std::size_t( ( f * 4 + v ) * 11 )];

				for ( int k = 0; k < 3; ++k )
				{
					l_pVertex[k] = 0.025f * ( l_faces[f][k] != 0.0f ? l_faces[f][k] : ( ( v + k ) % 2 ? 1.0f : -1.0f ) );
					l_pVertex[3 + k] = l_faces[f][k];
				}
			}

			unsigned int const l_quad[6] = { 0, 1, 2, 0, 2, 3 };

			for ( int k = 0; k < 6; ++k )
			{
				// Each face owns four vertices, so its indices are shifted by f * 4: face 2 gives
				// 8, 9, 10, 8, 10, 11.
				l_arrayIndices[std::size_t( f * 6 + k )] = unsigned( f * 4 ) + l_quad[k];
			}
		}

		// Cube i uses buffer 2i for its vertices and 2i + 1 for its indices. The contents are the
		// same for all, but the draw loop still has to bind a new pair per cube.
		std::vector< GLuint > l_arrayBuffers( std::size_t( l_iCount ) * 2 );
		glGenBuffers( GLsizei( l_arrayBuffers.size() ), l_arrayBuffers.data() );

		for ( int i = 0; i < l_iCount; ++i )
		{
			glBindBuffer( GL_ARRAY_BUFFER, l_arrayBuffers[std::size_t( i ) * 2] );
			glBufferData( GL_ARRAY_BUFFER, GLsizeiptr( l_arrayVertices.size() * sizeof( float ) ), l_arrayVertices.data(), GL_STATIC_DRAW );
			glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_arrayBuffers[std::size_t( i ) * 2 + 1] );
			glBufferData( GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr( l_arrayIndices.size() * sizeof( unsigned int ) ), l_arrayIndices.data(), GL_STATIC_DRAW );
		}

		// A location is -1 when the linked program has no active input of that name. The draw loop
		// tests for it.
		GLint const l_iVertex = glGetAttribLocation( l_uiProgram, "vertex" );
		GLint const l_iNormal = glGetAttribLocation( l_uiProgram, "normal" );
		GLint const l_iTexture = glGetAttribLocation( l_uiProgram, "texture" );
		GLint const l_iProjection = glGetUniformLocation( l_uiProgram, "ProjectionMatrix" );
		GLint const l_iModelView = glGetUniformLocation( l_uiProgram, "ModelViewMatrix" );
		GLint const l_iNormalMatrix = glGetUniformLocation( l_uiProgram, "NormalMatrix" );
		int const l_iPerRow = int( std::ceil( std::sqrt( double( l_iCount ) ) ) );
		// Half height of the near plane for a 45 degree field of view: 0.1 * tan( 22.5 degrees )
		// is about 0.0414, which makes the x and y scale of the projection about 2.414.
		float const l_fTop = 0.1f * std::tan( 22.5f * 3.14159265f / 180.0f );
		// Column-major perspective matrix with near plane 0.1 and far plane 2000. The -1 in the
		// third column copies -z into w for the perspective divide.
		float const l_projection[16] = { 0.1f / l_fTop, 0, 0, 0, 0, 0.1f / l_fTop, 0, 0, 0, 0, -2000.1f / 1999.9f, -1, 0, 0, -2.0f * 2000.0f * 0.1f / 1999.9f, 0 };
		// Identity is enough because the view and model matrices only translate, which leaves
		// normals unchanged.
		float const l_normal[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
		// Moves the scene 10 units away along -z. The visible half height there is about 4.14, so
		// a grid reaching from -3 to 3 fits.
		float const l_view[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1 };
		// glUniform calls act on the program in use, so this must come before the first of them.
		glUseProgram( l_uiProgram );
		float const l_ambient[4] = { 0.2f, 0.2f, 0.2f, 1.0f };
		float const l_lightDiffuse[4] = { 1, 1, 1, 1 };
		float const l_lightPosition[4] = { 0, 0, 1, 0 };
		float const l_matAmbient[4] = { 0.5f, 0.5f, 0.5f, 1 };
		float const l_matDiffuse[4] = { 0.8f, 0.6f, 0.4f, 1 };
		// These repeat the light and material values of CubesScript and must follow any change
		// there. OpenGL ignores a location of -1, so a uniform the program does not use needs no
		// test.
		glUniform4fv( glGetUniformLocation( l_uiProgram, "in_AmbientLight" ), 1, l_ambient );
		glUniform4fv( glGetUniformLocation( l_uiProgram, "in_LightsDiffuse" ), 1, l_lightDiffuse );
		glUniform4fv( glGetUniformLocation( l_uiProgram, "in_LightsPosition" ), 1, l_lightPosition );
		glUniform4fv( glGetUniformLocation( l_uiProgram, "in_MatAmbient" ), 1, l_matAmbient );
		glUniform4fv( glGetUniformLocation( l_uiProgram, "in_MatDiffuse" ), 1, l_matDiffuse );
		glViewport( 0, 0, Side, Side );
		glEnable( GL_DEPTH_TEST );
		glClearColor( 0.5f, 0.5f, 0.5f, 0.5f );

		for ( auto _ : p_state )
		{
			glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
			glUniformMatrix4fv( l_iProjection, 1, GL_FALSE, l_projection );

			for ( int i = 0; i < l_iCount; ++i )
			{
				// The translation sits in elements 12 and 13, from the same formula as
				// CubesScript. With 100 cubes, cube 11 is at column 1, row 1, so both are -2.4.
				float const l_model[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, ( float( i % l_iPerRow ) / float( l_iPerRow ) - 0.5f ) * 6.0f, ( float( i / l_iPerRow ) / float( l_iPerRow ) - 0.5f ) * 6.0f, 0, 1 };
				float l_modelView[16];
				Multiply( l_view, l_model, l_modelView );
				glUniformMatrix4fv( l_iModelView, 1, GL_FALSE, l_modelView );
				glUniformMatrix3fv( l_iNormalMatrix, 1, GL_FALSE, l_normal );
				// glVertexAttribPointer records the array buffer bound at the time of the call, so
				// the bind has to come before the pointers are set.
				glBindBuffer( GL_ARRAY_BUFFER, l_arrayBuffers[std::size_t( i ) * 2] );

				for ( GLint l_iLocation : { l_iVertex, l_iNormal, l_iTexture } )
				{
					// Cast to GLuint, -1 would become a huge index that OpenGL rejects.
					if ( l_iLocation != -1 )
					{
						glEnableVertexAttribArray( GLuint( l_iLocation ) );
					}
				}

				// The stride is 11 floats of 4 bytes. The normal starts after 3 floats, at byte
				// 12, and the texture coordinates after 9, at byte 36, past the tangent.
				if ( l_iVertex != -1 ) glVertexAttribPointer( GLuint( l_iVertex ), 3, GL_FLOAT, GL_FALSE, 44, nullptr );
				if ( l_iNormal != -1 ) glVertexAttribPointer( GLuint( l_iNormal ), 3, GL_FLOAT, GL_FALSE, 44, reinterpret_cast< void * >( 12 ) );
				if ( l_iTexture != -1 ) glVertexAttribPointer( GLuint( l_iTexture ), 2, GL_FLOAT, GL_FALSE, 44, reinterpret_cast< void * >( 36 ) );
				glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_arrayBuffers[std::size_t( i ) * 2 + 1] );
				glDrawElements( GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr );

				for ( GLint l_iLocation : { l_iVertex, l_iNormal, l_iTexture } )
				{
					if ( l_iLocation != -1 )
					{
						glDisableVertexAttribArray( GLuint( l_iLocation ) );
					}
				}
			}

			l_window.SwapBuffers();
		}

		p_state.SetItemsProcessed( p_state.iterations() * l_iCount );
		glDeleteBuffers( GLsizei( l_arrayBuffers.size() ), l_arrayBuffers.data() );
		glDeleteVertexArrays( 1, &l_uiVao );
		glDeleteProgram( l_uiProgram );
		glDeleteShader( l_uiVertex );
		glDeleteShader( l_uiFragment );
		// Comes last because the deletions above need the context to be current.
		l_window.ReleaseCurrent();
	}
}

namespace TrivetBench
{
	void RegisterFrameBenchmarks( char const * p_szPlugin, int p_iDriverType )
	{
		// The plug-in name is kept as a bare pointer until the benchmark runs, so it must outlive
		// registration, as a string literal does. Wall-clock time is used because waiting in a
		// buffer swap costs little processor time.
		benchmark::RegisterBenchmark( ( std::string( p_szPlugin ) + "/Engine" ).c_str(), EngineFrames, p_szPlugin, p_iDriverType )
			->Arg( 100 )->Arg( 1000 )->Arg( 10000 )->Unit( benchmark::kMillisecond )->UseRealTime();
	}
}

namespace
{
	// The constructor of the static object below registers the benchmarks during static
	// initialisation, before main runs. The numbers are the driver types that EngineScene casts
	// and looks up; a back-end that is not found is reported as skipped.
	struct Registration
	{
		Registration()
		{
			TrivetBench::RegisterFrameBenchmarks( "OglCoreBackend", 1 );
			TrivetBench::RegisterFrameBenchmarks( "OglCompatBackend", 0 );
			TrivetBench::RegisterFrameBenchmarks( "D3d9Backend", 2 );
			benchmark::RegisterBenchmark( "PlainGl", PlainFrames )->Arg( 100 )->Arg( 1000 )->Arg( 10000 )->Unit( benchmark::kMillisecond )->UseRealTime();
		}
	} const s_registration;
}
