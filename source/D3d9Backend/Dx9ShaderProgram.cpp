/*
 * Runs an HLSL program on Direct3D 9: it wraps engine variables for upload, holds the light and
 * material built-ins, and binds the stages. Stages with a source must be compiled before Link,
 * which declares the built-ins in the vertex stage and gives the pixel stage wrappers around the
 * same values. The setters only store values and mark them changed; the upload happens when Begin
 * binds the stages or when ApplyAllVariables runs. Once a failed Link has set m_bError, Link,
 * Begin and ApplyAllVariables return early.
 */
#include "D3d9Backend/Dx9ShaderProgram.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9LightTable.h"
#include "D3d9Backend/Dx9ShaderObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/Exception.h"

#include <cmath>
#include <limits>

namespace Trivet3D
{
	namespace
	{
		[[noreturn]] void Unsupported( char const * p_szWhat )
		{
			throw Trivet::Utils::Exception( p_szWhat, __FILE__, "Trivet3D::Dx9ShaderProgram::AddFrameVariable", __LINE__ );
		}

		// Pairs an engine variable with a Direct3D wrapper of N numbers of type T. The cast checks
		// that the object really is of class V, because its reported type and type name alone do
		// not prove it; a mismatch throws.
		template< class V, typename T, unsigned N >
		std::shared_ptr< Dx9FrameVariableBase > Wrap( FrameVariablePtr const & p_pVariable, ID3DXConstantTable * p_pTable )
		{
			auto l_pTyped = std::dynamic_pointer_cast< V >( p_pVariable );
			if ( !l_pTyped )
			{
				Unsupported( "Unsupported variable subtype" );
			}
			return std::make_shared< Dx9FrameVariable< V, T, N > >( l_pTyped, p_pTable );
		}

		// Turns the run-time shape into template arguments. AddFrameVariable calls this only for
		// types from eOne to ePoint4, which leaves the four-component point to the default case.
		template< typename T >
		std::shared_ptr< Dx9FrameVariableBase > WrapPoint( FrameVariablePtr const & p_pVariable, ID3DXConstantTable * p_pTable )
		{
			switch ( p_pVariable->GetType() )
			{
			case FrameVariable::eOne: return Wrap< OneFrameVariable< T >, T, 1 >( p_pVariable, p_pTable );
			case FrameVariable::ePoint1: return Wrap< PointFrameVariable< T, 1 >, T, 1 >( p_pVariable, p_pTable );
			case FrameVariable::ePoint2: return Wrap< PointFrameVariable< T, 2 >, T, 2 >( p_pVariable, p_pTable );
			case FrameVariable::ePoint3: return Wrap< PointFrameVariable< T, 3 >, T, 3 >( p_pVariable, p_pTable );
			default: return Wrap< PointFrameVariable< T, 4 >, T, 4 >( p_pVariable, p_pTable );
			}
		}
	}

	Dx9ShaderProgram::Dx9ShaderProgram()
		: HlslShaderProgram()
		, m_setFreeLights{ 0, 1, 2, 3, 4, 5, 6, 7 }
		, m_uiLightGeneration( 0 )
	{
	}

	Dx9ShaderProgram::Dx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: HlslShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		, m_setFreeLights{ 0, 1, 2, 3, 4, 5, 6, 7 }
		, m_uiLightGeneration( 0 )
	{
	}

	Dx9ShaderProgram::~Dx9ShaderProgram()
	{
		// The backend can be gone before the program is, hence the null test. If this program is
		// still the current one, the backend has to forget it, or it would keep a pointer to a
		// destroyed object.
		if ( D3d9Backend * l_pBackend = D3d9Backend::GetSingletonPtr() )
		{
			if ( l_pBackend->GetCurrentShaderProgram() == this )
			{
				l_pBackend->SetCurrentShaderProgram( nullptr );
			}
		}
	}

	void Dx9ShaderProgram::Initialise()
	{
		// A linked program is not initialised a second time.
		if ( !m_bLinked )
		{
			HlslShaderProgram::Initialise();
		}
	}

	bool Dx9ShaderProgram::Link()
	{
		if ( !RenderSystem::UseShaders() || m_bError )
		{
			return false;
		}
		for ( int l_i = 0; l_i < eNbShaderTypes; ++l_i )
		{
			auto l_pObject = GetProgram( eSHADER_PROGRAM_TYPE( l_i ) );
			// A stage that is absent or has an empty source does not stop the link. One with a
			// source that is not compiled does, and it also marks the program as failed, so a
			// later Link returns false without looking at the stages again.
			if ( l_pObject && !l_pObject->GetSource().empty() && !l_pObject->IsCompiled() )
			{
				m_bError = true;
				return false;
			}
		}
		m_bLinked = true;
		// The built-ins are declared once: a second Link finds m_pAmbientLight set and keeps the
		// existing variables with their values. Without a vertex stage none are declared, their
		// pointers stay null and the setters skip them.
		if ( GetVertexProgram() && !m_pAmbientLight )
		{
			m_pAmbientLight = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_AmbientLight", 1 );
			// The count is the number of array elements, one for each light slot; the ambient
			// light and the material values use a count of 1.
			m_pLightsAmbient = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_LightsAmbient", 8 );
			m_pLightsDiffuse = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_LightsDiffuse", 8 );
			m_pLightsSpecular = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_LightsSpecular", 8 );
			m_pLightsPosition = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_LightsPosition", 8 );
			m_pLightsOrientation = _declare< Matrix4Variable, MatrixFrameVariable< float, 4, 4 > >( "in_LightsOrientation", 8 );
			m_pLightsAttenuation = _declare< Point3Variable, PointFrameVariable< float, 3 > >( "in_LightsAttenuation", 8 );
			m_pLightsExponent = _declare< FloatVariable, OneFrameVariable< float > >( "in_LightsExponent", 8 );
			m_pLightsCutOff = _declare< FloatVariable, OneFrameVariable< float > >( "in_LightsCutOff", 8 );
			m_pMatAmbient = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_MatAmbient", 1 );
			m_pMatDiffuse = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_MatDiffuse", 1 );
			m_pMatEmissive = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_MatEmissive", 1 );
			m_pMatSpecular = _declare< Point4Variable, PointFrameVariable< float, 4 > >( "in_MatSpecular", 1 );
			m_pMatShininess = _declare< FloatVariable, OneFrameVariable< float > >( "in_MatShininess", 1 );
			// The loops group variables of the same wrapper class, since an initializer list needs
			// a single element type; the others are mirrored one by one.
			for ( auto const & l_pVariable : { m_pAmbientLight, m_pLightsAmbient, m_pLightsDiffuse, m_pLightsSpecular, m_pLightsPosition } )
			{
				_mirror( l_pVariable );
			}
			_mirror( m_pLightsOrientation );
			_mirror( m_pLightsAttenuation );
			_mirror( m_pLightsExponent );
			_mirror( m_pLightsCutOff );
			for ( auto const & l_pVariable : { m_pMatAmbient, m_pMatDiffuse, m_pMatEmissive, m_pMatSpecular } )
			{
				_mirror( l_pVariable );
			}
			_mirror( m_pMatShininess );
		}
		return true;
	}

	void Dx9ShaderProgram::Begin()
	{
		if ( !RenderSystem::UseShaders() || !m_bLinked || m_bError )
		{
			return;
		}
		if ( D3d9Backend * l_pBackend = D3d9Backend::GetSingletonPtr() )
		{
			l_pBackend->SetCurrentShaderProgram( this );
			// The lights are taken before the stages are bound below, because Bind uploads the
			// variables. In the other order, this draw would use the lights of the previous
			// upload.
			TakeLights( l_pBackend->GetLightTable() );
		}
		for ( int l_i = eVertexShader; l_i < eNbShaderTypes; ++l_i )
		{
			// A stage that is missing or is not a Dx9ShaderObject gives a null cast and is passed
			// over.
			if ( auto l_pObject = std::dynamic_pointer_cast< Dx9ShaderObject >( GetProgram( eSHADER_PROGRAM_TYPE( l_i ) ) ) )
			{
				l_pObject->Bind();
			}
		}
	}

	// Uploads without setting the shaders again, so values set after Begin, such as a material,
	// still reach the draw. The shaders bound by Begin must still be in place.
	void Dx9ShaderProgram::ApplyAllVariables()
	{
		if ( !RenderSystem::UseShaders() || !m_bLinked || m_bError )
		{
			return;
		}
		for ( int l_i = eVertexShader; l_i < eNbShaderTypes; ++l_i )
		{
			if ( auto l_pObject = std::dynamic_pointer_cast< Dx9ShaderObject >( GetProgram( eSHADER_PROGRAM_TYPE( l_i ) ) ) )
			{
				l_pObject->ApplyVariables();
			}
		}
	}

	void Dx9ShaderProgram::TakeLights( Dx9LightTable const & p_table )
	{
		// Each setter skips a built-in the program does not have.
		if ( m_bLinked )
		{
			// The generation is passed along so that the table can tell whether this program
			// already has its current lights.
			p_table.ApplyTo( *this, m_uiLightGeneration );
		}
	}

	void Dx9ShaderProgram::End()
	{
		if ( !RenderSystem::UseShaders() || !m_bLinked )
		{
			return;
		}
		for ( int l_i = eVertexShader; l_i < eNbShaderTypes; ++l_i )
		{
			if ( auto l_pObject = std::dynamic_pointer_cast< Dx9ShaderObject >( GetProgram( eSHADER_PROGRAM_TYPE( l_i ) ) ) )
			{
				l_pObject->Unbind();
			}
		}
	}

	// Checks the shape and number type, builds the wrapper, and only then registers the variable,
	// so a throw leaves the stage as it was. Accepted are one to four ints or floats and a 4x4
	// float matrix. A null variable or a stage of another class is ignored without an error.
	void Dx9ShaderProgram::AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )
	{
		auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( p_pObject );
		if ( !p_pVariable || !l_pStage )
		{
			return;
		}
		FrameVariable::eTYPE l_eType = p_pVariable->GetType();
		Trivet::String l_strType = p_pVariable->GetTypeName();
		bool l_bInt = l_strType == "int";
		bool l_bFloat = l_strType == "float";
		std::shared_ptr< Dx9FrameVariableBase > l_pWrapped;
		if ( l_eType >= FrameVariable::eOne && l_eType <= FrameVariable::ePoint4 )
		{
			if ( !l_bInt && !l_bFloat )
			{
				Unsupported( "Unsupported variable subtype" );
			}
			// A name the stage already has is ignored, and the first variable stays in use. The
			// number type is checked before this, so an unsupported one throws even under a known
			// name.
			if ( l_pStage->GetD3dFrameVariable( p_pVariable->GetName() ) )
			{
				return;
			}
			// The table is null while the stage is not compiled; Compile hands the new table to
			// the wrappers later.
			l_pWrapped = l_bInt ? WrapPoint< int >( p_pVariable, l_pStage->GetInputConstants() ) : WrapPoint< float >( p_pVariable, l_pStage->GetInputConstants() );
		}
		else if ( l_eType == FrameVariable::eMat4x4 )
		{
			if ( !l_bFloat )
			{
				Unsupported( "Unsupported variable subtype" );
			}
			if ( l_pStage->GetD3dFrameVariable( p_pVariable->GetName() ) )
			{
				return;
			}
			l_pWrapped = Wrap< MatrixFrameVariable< float, 4, 4 >, float, 16 >( p_pVariable, l_pStage->GetInputConstants() );
		}
		else
		{
			Unsupported( "Unsupported variable type" );
		}
		// The variable goes into the stage twice: the engine's side here, through the base class's
		// own method, and the Direct3D wrapper on the next line.
		l_pStage->HlslShaderObject::AddFrameVariable( p_pVariable );
		l_pStage->AddD3dFrameVariable( p_pVariable->GetName(), l_pWrapped );
	}

	void Dx9ShaderProgram::RetrieveLinkerLog( Trivet::String & p_strLog )const
	{
		if ( !RenderSystem::UseShaders() )
		{
			p_strLog = "[e00] GLSL is not available!";
		}
	}

	// Lends the lowest free slot, as the set is ordered, or returns -1 when all eight are taken.
	// With 0, 1 and 2 lent and 1 given back, the next call returns 1 and the one after it 3.
	int Dx9ShaderProgram::AssignLight()
	{
		if ( m_setFreeLights.empty() )
		{
			return -1;
		}
		int l_iIndex = *m_setFreeLights.begin();
		m_setFreeLights.erase( m_setFreeLights.begin() );
		return l_iIndex;
	}

	// Returns a slot to the free set. Freeing the same slot twice changes nothing, since a set
	// holds a value once, and indices outside 0 to 7 are not inserted.
	void Dx9ShaderProgram::FreeLight( int p_iIndex )
	{
		if ( p_iIndex == -1 )
		{
			Logger::LogError( "coin" );
			return;
		}
		if ( p_iIndex >= 0 && p_iIndex < 8 )
		{
			m_setFreeLights.insert( p_iIndex );
		}
	}

	// Creates a vertex stage variable of p_uiCount elements and returns its wrapper, looked up by
	// name in the stage after registration. The result is null when the stage holds no wrapper of
	// that name or holds one of another class W; the setters then skip that built-in.
	template< class W, class V >
	std::shared_ptr< W > Dx9ShaderProgram::_declare( char const * p_szName, unsigned p_uiCount )
	{
		auto l_pVariable = std::make_shared< V >( p_uiCount );
		l_pVariable->SetName( p_szName );
		HlslShaderProgram::AddFrameVariable( l_pVariable, eVertexShader );
		auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( GetVertexProgram() );
		return l_pStage ? std::dynamic_pointer_cast< W >( l_pStage->GetD3dFrameVariable( p_szName ) ) : nullptr;
	}

	// Gives the pixel stage its own wrapper around the same engine variable, bound to that stage's
	// constant table. Since both wrappers read one set of values, a setter writes once for both
	// stages. A variable the pixel stage already has under that name takes precedence and no
	// mirror is made.
	template< class W >
	void Dx9ShaderProgram::_mirror( std::shared_ptr< W > const & p_pVariable )
	{
		auto l_pStage = std::dynamic_pointer_cast< Dx9ShaderObject >( GetFragmentProgram() );
		if ( !p_pVariable || !l_pStage )
		{
			return;
		}
		Trivet::String const l_strName = p_pVariable->GetVariable()->GetName();
		if ( l_pStage->GetD3dFrameVariable( l_strName ) )
		{
			return;
		}
		// Not registered with the stage: the built-ins stay the vertex stage's variables.
		auto l_pMirror = std::make_shared< W >( p_pVariable->GetVariable(), l_pStage->GetInputConstants() );
		l_pStage->AddD3dFrameVariable( l_strName, l_pMirror );
		Dx9FrameVariableBase::MakeTwins( p_pVariable, l_pMirror );
	}

	// Copies one element into the variable's flat array and marks the variable changed. p_uiCount
	// must be the number of floats in one element, because it also gives the offset: a light
	// position at index 2 with 4 floats fills values 8 to 11, an attenuation at index 2 with 3
	// floats fills 6 to 8.
	template< class W >
	void Dx9ShaderProgram::_write( std::shared_ptr< W > const & p_pVariable, int p_iIndex, float const * p_pValues, unsigned p_uiCount )
	{
		// Indices outside the eight slots are refused rather than written past the values.
		if ( !m_bLinked || !p_pVariable || !p_pValues || p_iIndex < 0 || unsigned( p_iIndex ) >= p_pVariable->GetVariable()->GetOccurrences() )
		{
			return;
		}
		float * l_pTarget = p_pVariable->GetVariable()->GetValues() + std::size_t( p_iIndex ) * p_uiCount;
		std::copy( p_pValues, p_pValues + p_uiCount, l_pTarget );
		p_pVariable->GetVariable()->SetChanged();
	}

	// Writes a four-float colour only when a component differs from the stored one by more than
	// the float epsilon, about 0.00000012, so setting the same material again does not mark it
	// changed. A NaN component fails the comparison and is therefore written.
	template< class W >
	void Dx9ShaderProgram::_writeColour( std::shared_ptr< W > const & p_pVariable, float const * p_pColour )
	{
		if ( !m_bLinked || !p_pVariable || !p_pColour )
		{
			return;
		}
		float const * l_pStored = p_pVariable->GetVariable()->GetValues();
		bool l_bSame = true;
		for ( int l_i = 0; l_i < 4; ++l_i )
		{
			l_bSame = l_bSame && std::abs( l_pStored[l_i] - p_pColour[l_i] ) <= std::numeric_limits< float >::epsilon();
		}
		if ( !l_bSame )
		{
			_write( p_pVariable, 0, p_pColour, 4 );
		}
	}

	// The setters below share _write, whose last argument must match the size of one element: 4
	// for colours and positions, 16 for a matrix, 3 for attenuation, 1 for a single number. The
	// ambient light is a single element, hence index 0.
	void Dx9ShaderProgram::SetAmbientLight( float const * p_pColour ) { _write( m_pAmbientLight, 0, p_pColour, 4 ); }
	void Dx9ShaderProgram::SetLightAmbient( int p_iIndex, float const * p_pColour ) { _write( m_pLightsAmbient, p_iIndex, p_pColour, 4 ); }
	void Dx9ShaderProgram::SetLightDiffuse( int p_iIndex, float const * p_pColour ) { _write( m_pLightsDiffuse, p_iIndex, p_pColour, 4 ); }
	void Dx9ShaderProgram::SetLightSpecular( int p_iIndex, float const * p_pColour ) { _write( m_pLightsSpecular, p_iIndex, p_pColour, 4 ); }
	void Dx9ShaderProgram::SetLightPosition( int p_iIndex, float const * p_pPosition ) { _write( m_pLightsPosition, p_iIndex, p_pPosition, 4 ); }
	void Dx9ShaderProgram::SetLightOrientation( int p_iIndex, float const * p_pMatrix ) { _write( m_pLightsOrientation, p_iIndex, p_pMatrix, 16 ); }
	void Dx9ShaderProgram::SetLightAttenuation( int p_iIndex, float const * p_pAttenuation ) { _write( m_pLightsAttenuation, p_iIndex, p_pAttenuation, 3 ); }
	// Taking the parameter's address is enough here, because _write copies the value before it
	// returns.
	void Dx9ShaderProgram::SetLightExponent( int p_iIndex, float p_fExponent ) { _write( m_pLightsExponent, p_iIndex, &p_fExponent, 1 ); }
	void Dx9ShaderProgram::SetLightCutOff( int p_iIndex, float p_fCutOff ) { _write( m_pLightsCutOff, p_iIndex, &p_fCutOff, 1 ); }
	void Dx9ShaderProgram::SetMaterialAmbient( float const * p_pColour ) { _writeColour( m_pMatAmbient, p_pColour ); }
	void Dx9ShaderProgram::SetMaterialDiffuse( float const * p_pColour ) { _writeColour( m_pMatDiffuse, p_pColour ); }
	void Dx9ShaderProgram::SetMaterialEmissive( float const * p_pColour ) { _writeColour( m_pMatEmissive, p_pColour ); }
	void Dx9ShaderProgram::SetMaterialSpecular( float const * p_pColour ) { _writeColour( m_pMatSpecular, p_pColour ); }

	void Dx9ShaderProgram::SetMaterialShininess( float p_fShininess )
	{
		// The comparison is exact, unlike the one for colours, so the smallest change is written.
		// The pointer is tested first because it is null without a declared built-in.
		if ( m_bLinked && m_pMatShininess && m_pMatShininess->GetVariable()->GetValues()[0] != p_fShininess )
		{
			_write( m_pMatShininess, 0, &p_fShininess, 1 );
		}
	}
}
