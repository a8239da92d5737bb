/*
 * Feeds light and material values to a GLSL program through typed handles on its uniforms. Link
 * obtains the handles, the setters write into the CPU-side values of those variables and mark them
 * changed, and the base class uploads them on Begin or ApplyAllVariables. Lights normally arrive
 * in bulk from the render system's light table, whose generation number tells whether the copy
 * held here is stale. A handle may be null when the shader declares the name differently, so each
 * setter checks its own before writing. The set of free light slots is separate bookkeeping and
 * does not affect which slots are filled from the table.
 */
#include "GlCommon/GlBuiltinShaderProgram.h"

#include "GlCommon/GlLightTable.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include "Trivet3D/main/Logger.h"

#include <cfloat>
#include <cmath>
#include <cstring>

using Trivet::Math::Point;
using Trivet::Math::SquareMatrix;

namespace Trivet3D
{
	namespace
	{
		//! Component by component within FLT_EPSILON.
		bool SameColour( float const * p_pStored, Point< float, 4 > const & p_ptColour )
		{
			// The comparison is against the stored value, not the last one offered, so a slow
			// drift in tiny steps is still written once its total exceeds the tolerance.
			for ( uint32_t i = 0; i < 4; ++i )
			{
				if ( std::fabs( p_pStored[i] - p_ptColour[i] ) > FLT_EPSILON )
				{
					return false;
				}
			}

			return true;
		}

		// Overwrites one occurrence inside a variable's flat float array and flags the variable
		// for upload. N is the number of floats per occurrence, so slot 3 of a four-component
		// colour starts at float 12 and slot 2 of a 4x4 matrix at float 32. There is no bounds
		// check here: callers validate the slot, and _declare has already rejected arrays that are
		// too short.
		template< class V, uint32_t N >
		void WriteElement( std::shared_ptr< V > const & p_pVariable, int p_iSlot, float const * p_pValues )
		{
			std::memcpy( p_pVariable->GetValues() + std::size_t( p_iSlot ) * N, p_pValues, N * sizeof( float ) );
			p_pVariable->SetChanged();
		}
	}

	GlBuiltinShaderProgram::GlBuiltinShaderProgram()
		: GlShaderProgram()
		, m_bEyeSpaceLights( false )
		, m_uiLightGeneration( 0 )
	{
		_fillSlots();
	}

	GlBuiltinShaderProgram::GlBuiltinShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: GlShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
		, m_bEyeSpaceLights( false )
		, m_uiLightGeneration( 0 )
	{
		_fillSlots();
	}

	GlBuiltinShaderProgram::~GlBuiltinShaderProgram()
	{
	}

	bool GlBuiltinShaderProgram::Link()
	{
		// Handles are fetched again after each successful link, so they refer to the variables the
		// program holds now. Light arrays have one occurrence per slot; ambient light and material
		// values have one in total.
		if ( GlShaderProgram::Link() )
		{
			m_pAmbientLight = _declare< PointFrameVariable< float, 4 > >( "in_AmbientLight", 1 );
			m_pLightsAmbient = _declare< PointFrameVariable< float, 4 > >( "in_LightsAmbient", LightCount );
			m_pLightsDiffuse = _declare< PointFrameVariable< float, 4 > >( "in_LightsDiffuse", LightCount );
			m_pLightsSpecular = _declare< PointFrameVariable< float, 4 > >( "in_LightsSpecular", LightCount );
			m_pLightsPosition = _declare< PointFrameVariable< float, 4 > >( "in_LightsPosition", LightCount );
			m_pLightsOrientation = _declare< MatrixFrameVariable< float, 4, 4 > >( "in_LightsOrientation", LightCount );
			m_pLightsAttenuation = _declare< PointFrameVariable< float, 3 > >( "in_LightsAttenuation", LightCount );
			m_pLightsExponent = _declare< OneFrameVariable< float > >( "in_LightsExponent", LightCount );
			m_pLightsCutOff = _declare< OneFrameVariable< float > >( "in_LightsCutOff", LightCount );
			m_pMatAmbient = _declare< PointFrameVariable< float, 4 > >( "in_MatAmbient", 1 );
			m_pMatDiffuse = _declare< PointFrameVariable< float, 4 > >( "in_MatDiffuse", 1 );
			m_pMatEmissive = _declare< PointFrameVariable< float, 4 > >( "in_MatEmissive", 1 );
			m_pMatSpecular = _declare< PointFrameVariable< float, 4 > >( "in_MatSpecular", 1 );
			m_pMatShininess = _declare< OneFrameVariable< float > >( "in_MatShininess", 1 );
			// A new GL program has none of the light values yet.
			m_uiLightGeneration = 0;
		}

		return IsLinked();
	}

	void GlBuiltinShaderProgram::Begin()
	{
		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			// Registration comes before the base class binds the program, and the lights are
			// copied before it too, so that fresh values are part of the upload made by this same
			// bind.
			l_pRenderSystem->SetCurrentShaderProgram( this );
		}

		_takeLightsIfChanged();
		GlShaderProgram::Begin();
	}

	void GlBuiltinShaderProgram::ApplyAllVariables()
	{
		// Lights can change between Begin and a draw, so the generation is compared again before
		// uploading.
		_takeLightsIfChanged();
		GlShaderProgram::ApplyAllVariables();
	}

	int GlBuiltinShaderProgram::AssignLight()
	{
		int l_iReturn = -1;

		if ( !m_setFreeLights.empty() )
		{
			// The set is ordered, so its first element is the smallest free slot. After slots 0 to
			// 2 are taken and 1 is given back, the next call returns 1, not 3.
			l_iReturn = *m_setFreeLights.begin();
			m_setFreeLights.erase( m_setFreeLights.begin() );
		}

		return l_iReturn;
	}

	void GlBuiltinShaderProgram::FreeLight( int p_iSlot )
	{
		if ( p_iSlot == -1 )
		{
			Logger::LogError( "coin" );
		}
		else if ( p_iSlot < 0 || p_iSlot >= LightCount )
		{
			Logger::LogError( "GlBuiltinShaderProgram :: FreeLight - Slot %d is not a light slot (0 to %d)", p_iSlot, LightCount - 1 );
		}
		else
		{
			// Giving back a slot that is already free changes nothing, as a set holds each number
			// once.
			m_setFreeLights.insert( p_iSlot );
		}
	}

	void GlBuiltinShaderProgram::SetAmbientLight( Point< float, 4 > const & p_ptColour )
	{
		if ( IsLinked() && m_pAmbientLight )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pAmbientLight, 0, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightAmbient( int p_iSlot, Point< float, 4 > const & p_ptColour )
	{
		// The slot test also covers the link state, so all the per-light setters do nothing on an
		// unlinked program.
		if ( _isValidSlot( p_iSlot ) && m_pLightsAmbient )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pLightsAmbient, p_iSlot, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightDiffuse( int p_iSlot, Point< float, 4 > const & p_ptColour )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsDiffuse )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pLightsDiffuse, p_iSlot, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightSpecular( int p_iSlot, Point< float, 4 > const & p_ptColour )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsSpecular )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pLightsSpecular, p_iSlot, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightPosition( int p_iSlot, Point< float, 4 > const & p_ptPosition )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsPosition )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pLightsPosition, p_iSlot, p_ptPosition.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightAttenuation( int p_iSlot, Point< float, 3 > const & p_ptAttenuation )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsAttenuation )
		{
			WriteElement< GlPointFrameVariable< float, 3 >, 3 >( m_pLightsAttenuation, p_iSlot, p_ptAttenuation.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetLightOrientation( int p_iSlot, SquareMatrix< float, 4 > const & p_mtxOrientation )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsOrientation )
		{
			WriteElement< GlMatrixFrameVariable< float, 4, 4 >, 16 >( m_pLightsOrientation, p_iSlot, p_mtxOrientation.const_ptr() );
		}
	}

	void GlBuiltinShaderProgram::SetLightExponent( int p_iSlot, float p_fExponent )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsExponent )
		{
			WriteElement< GlOneFrameVariable< float >, 1 >( m_pLightsExponent, p_iSlot, &p_fExponent );
		}
	}

	void GlBuiltinShaderProgram::SetLightCutOff( int p_iSlot, float p_fCutOff )
	{
		if ( _isValidSlot( p_iSlot ) && m_pLightsCutOff )
		{
			WriteElement< GlOneFrameVariable< float >, 1 >( m_pLightsCutOff, p_iSlot, &p_fCutOff );
		}
	}

	void GlBuiltinShaderProgram::SetMaterialAmbient( Point< float, 4 > const & p_ptColour )
	{
		// Material setters skip values equal to the stored ones, which avoids a new upload when
		// consecutive objects share a material.
		if ( IsLinked() && m_pMatAmbient && !SameColour( m_pMatAmbient->GetValues(), p_ptColour ) )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pMatAmbient, 0, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetMaterialDiffuse( Point< float, 4 > const & p_ptColour )
	{
		if ( IsLinked() && m_pMatDiffuse && !SameColour( m_pMatDiffuse->GetValues(), p_ptColour ) )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pMatDiffuse, 0, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetMaterialSpecular( Point< float, 4 > const & p_ptColour )
	{
		if ( IsLinked() && m_pMatSpecular && !SameColour( m_pMatSpecular->GetValues(), p_ptColour ) )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pMatSpecular, 0, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetMaterialEmissive( Point< float, 4 > const & p_ptColour )
	{
		if ( IsLinked() && m_pMatEmissive && !SameColour( m_pMatEmissive->GetValues(), p_ptColour ) )
		{
			WriteElement< GlPointFrameVariable< float, 4 >, 4 >( m_pMatEmissive, 0, p_ptColour.GetCoords() );
		}
	}

	void GlBuiltinShaderProgram::SetMaterialShininess( float p_fShininess )
	{
		// Shininess is compared exactly, unlike the colours, so even the smallest difference is
		// written.
		if ( IsLinked() && m_pMatShininess && m_pMatShininess->GetValues()[0] != p_fShininess )
		{
			WriteElement< GlOneFrameVariable< float >, 1 >( m_pMatShininess, 0, &p_fShininess );
		}
	}

	void GlBuiltinShaderProgram::TakeLights( GlLightTable const & p_table )
	{
		// Returning before the generation is recorded leaves the lights pending, so they are taken
		// once the program is linked.
		if ( !IsLinked() )
		{
			return;
		}

		static Point< float, 4 > const Black( 0.0f, 0.0f, 0.0f, 0.0f );
		SetAmbientLight( p_table.GetAmbient() );

		for ( int l_iSlot = 0; l_iSlot < LightCount; ++l_iSlot )
		{
			// The pointer is dereferenced unchecked: the table must have an entry for every slot
			// from 0 to LightCount - 1.
			GlLightTable::Light const & l_light = *p_table.GetLight( l_iSlot );
			// An unused slot lights nothing in any shader that sums its terms.
			SetLightAmbient( l_iSlot, l_light.m_bOn ? Point< float, 4 >( l_light.m_clAmbient ) : Black );
			SetLightDiffuse( l_iSlot, l_light.m_bOn ? Point< float, 4 >( l_light.m_clDiffuse ) : Black );
			SetLightSpecular( l_iSlot, l_light.m_bOn ? Point< float, 4 >( l_light.m_clSpecular ) : Black );
			// Position and orientation switch space together, so a shader never sees one in eye
			// space and the other not. They are written for unused slots too, where the black
			// colours make them harmless.
			SetLightPosition( l_iSlot, m_bEyeSpaceLights ? l_light.m_ptEyePosition : l_light.m_ptPosition );
			SetLightOrientation( l_iSlot, m_bEyeSpaceLights ? l_light.m_mtxEyeOrientation : l_light.m_mtxOrientation );
			SetLightAttenuation( l_iSlot, l_light.m_ptAttenuation );
			SetLightExponent( l_iSlot, l_light.m_fExponent );
			SetLightCutOff( l_iSlot, l_light.m_fCutOff );
		}

		// Recorded last, this makes later calls skip the copy until the table reports another
		// generation.
		m_uiLightGeneration = p_table.GetGeneration();
	}

	void GlBuiltinShaderProgram::_fillSlots()
	{
		for ( int l_iSlot = 0; l_iSlot < LightCount; ++l_iSlot )
		{
			m_setFreeLights.insert( l_iSlot );
		}
	}

	// Adds a uniform variable under the given name and returns a typed handle to whatever the
	// program then holds under it. The lookup after the add matters because a name already present
	// keeps its earlier variable, which may not be the one built here.
	template< class V >
	std::shared_ptr< typename GlFrameVariableOf< V >::type > GlBuiltinShaderProgram::_declare( char const * p_szName, unsigned int p_uiCount )
	{
		typedef typename GlFrameVariableOf< V >::type GlVariable;
		std::shared_ptr< V > l_pVariable = std::make_shared< V >( p_uiCount );
		l_pVariable->SetName( p_szName );
		AddFrameVariable< V >( l_pVariable, GetVertexProgram() );
		std::shared_ptr< GlVariable > l_pReturn = std::dynamic_pointer_cast< GlVariable >( GetGlFrameVariable( p_szName ) );

		// A failed cast means another type; too few occurrences would let a write run past the
		// array. If the shader declares in_LightsDiffuse with 4 entries, slot 7 would start at
		// float 28 of only 16, so the handle is dropped and the setters skip it.
		if ( !l_pReturn || l_pReturn->GetOccurrences() < p_uiCount )
		{
			// A variable the shader declared itself with another type or size: the built-in values stay out.
			Logger::LogWarning( "GlBuiltinShaderProgram :: Link - %s is not of the built-in type; it gets no built-in value", p_szName );
			l_pReturn.reset();
		}

		return l_pReturn;
	}

	bool GlBuiltinShaderProgram::_isValidSlot( int p_iSlot )const
	{
		return IsLinked() && p_iSlot >= 0 && p_iSlot < LightCount;
	}

	void GlBuiltinShaderProgram::_takeLightsIfChanged()
	{
		if ( GlLightTable const * l_pTable = _getLightTable() )
		{
			// Any difference counts, not just a higher number. A null table leaves the present
			// light values as they are.
			if ( l_pTable->GetGeneration() != m_uiLightGeneration )
			{
				TakeLights( *l_pTable );
			}
		}
	}
}
