/*
 * Carries a surface's colours, blending, texture units and optional shader through drawing, text
 * output and binary storage. The unit list is copy-on-write: adding or destroying a unit copies
 * the vector, edits the copy and publishes it under the mutex, so a reader that took the list
 * through _getUnits can iterate without the lock. Render and Render2D record the program and the
 * units they used, and EndRender consumes those records, so a draw needs its EndRender before the
 * next draw. Save and Load must keep the same field order.
 */
#include "Trivet3D/material/Pass.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Turns a keyword table into its reverse lookup. The array index becomes the enum value,
		// so the table order must follow the enum numbering: "dst_colour" sits at index 3 of the
		// source table and maps to eSrcBlendDstColour.
		template< typename E, std::size_t N >
		std::map< String, E > BuildMap( String const ( &p_table )[N] )
		{
			std::map< String, E > l_mapReturn;

			for ( std::size_t i = 0; i < N; ++i )
			{
				l_mapReturn.insert( std::make_pair( p_table[i], E( i ) ) );
			}

			return l_mapReturn;
		}

		//! The keyword of the factor; a value without one is written as "none".
		template< std::size_t N >
		String FactorKeyword( String const ( &p_table )[N], int p_iValue )
		{
			// Values outside the table fall back to entry 0: with the 9 destination factors, 8
			// gives "one_minus_dst_alpha", while 9 and -1 both give "none".
			return p_iValue >= 0 && std::size_t( p_iValue ) < N ? p_table[p_iValue] : p_table[0];
		}

		uint64_t RemainingBytes( File & p_file )
		{
			uint64_t l_uiLength = p_file.GetLength();
			uint64_t l_uiPosition = p_file.Tell();
			// The subtraction is unsigned, so a position past the end has to give 0; wrapping
			// round to a huge number would let an oversized unit count pass the check in Load.
			return l_uiLength > l_uiPosition ? l_uiLength - l_uiPosition : 0;
		}

		bool PrintColour( File & p_file, char const * p_szFormat, Colour const & p_clColour )
		{
			// The channels go out in index order, so the format must hold four floating point
			// conversions.
			return p_file.Print( 256, p_szFormat, p_clColour[0], p_clColour[1], p_clColour[2], p_clColour[3] ) > 0;
		}

		//! Takes red, green and blue from p_pRgb and keeps the alpha; a null pointer changes nothing.
		void SetRgb( Colour & p_clColour, float const * p_pRgb )
		{
			if ( p_pRgb )
			{
				// The new colour is built in full before it is assigned, so the old alpha can
				// still be read from the colour being replaced.
				p_clColour = Colour( p_pRgb[0], p_pRgb[1], p_pRgb[2], p_clColour[3] );
			}
		}
	}

	// A keyword's position is its enum value in both tables. A new factor needs the same position
	// here and in the enum, and the array size in the header must grow with it.
	String const Pass::StringSrcBlendFactors[10] = { "none", "zero", "one", "dst_colour", "one_minus_dst_colour", "src_alpha", "one_minus_src_alpha", "dst_alpha", "one_minus_dst_alpha", "src_alpha_saturate" };
	String const Pass::StringDstBlendFactors[9] = { "none", "zero", "one", "src_colour", "one_minus_src_colour", "src_alpha", "one_minus_src_alpha", "dst_alpha", "one_minus_dst_alpha" };
	// The maps must stay below the tables: statics of one source file are initialised in order of
	// definition, and a map placed first would read strings not yet constructed.
	std::map< String, Pass::eSRC_BLEND_FACTOR > const Pass::MapSrcBlendFactors = BuildMap< Pass::eSRC_BLEND_FACTOR >( StringSrcBlendFactors );
	std::map< String, Pass::eDST_BLEND_FACTOR > const Pass::MapDstBlendFactors = BuildMap< Pass::eDST_BLEND_FACTOR >( StringDstBlendFactors );

	// The unit list starts as an empty vector and not as a null pointer, because the methods
	// dereference it without a test.
	Pass::Pass( Material * p_pParent )
		: Renderable< Pass, PassRenderer >( this )
		, m_clDiffuse( 1.0f, 1.0f, 1.0f, 1.0f )
		, m_clAmbient( 0.0f, 0.0f, 0.0f, 1.0f )
		, m_clSpecular( 1.0f, 1.0f, 1.0f, 1.0f )
		, m_clEmissive( 0.0f, 0.0f, 0.0f, 1.0f )
		, m_fShininess( 50.0f )
		, m_fAlpha( 1.0f )
		, m_clTexBaseColour( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_bDoubleFace( false )
		, m_pTextureUnits( std::make_shared< TextureUnitPtrArray const >() )
		, m_pParent( p_pParent )
		, m_eSrcBlendFactor( eSrcBlendNone )
		, m_eDstBlendFactor( eDstBlendNone )
	{
	}

	// The renderer base receives this and not p_other, so the copy's renderer is tied to the copy.
	// The unit list is null until _copySettings fills it, and the records of a begun draw stay
	// empty because the copy has drawn nothing.
	Pass::Pass( Pass const & p_other )
		: Serialisable( p_other )
		, Textable( p_other )
		, Renderable< Pass, PassRenderer >( this )
		, MemoryTraced< Pass >( p_other )
	{
		_copySettings( p_other );
	}

	Pass & Pass::operator=( Pass const & p_other )
	{
		if ( this != &p_other )
		{
			_copySettings( p_other );
		}

		return *this;
	}

	Pass::~Pass()
	{
	}

	TextureUnitPtr Pass::AddTextureUnit()
	{
		// Built outside the lock: the render system makes the unit's renderer.
		TextureUnitPtr l_pReturn = std::make_shared< TextureUnit >();
		// Declared before the lock so that it is destroyed after it: locals go in reverse order,
		// and the old vector is released once the mutex is free again.
		TextureUnitsPtr l_pPrevious;
		std::lock_guard< std::mutex > l_lock( m_mutexUnits );
		// The new vector holds the same unit pointers; a reader still looping over the old one
		// sees no insertion.
		std::shared_ptr< TextureUnitPtrArray > l_pUnits = std::make_shared< TextureUnitPtrArray >( *m_pTextureUnits );
		// The size is taken before the push, so the first unit gets index 0 and the third gets 2.
		// Under the lock, two simultaneous calls cannot get the same index.
		l_pReturn->SetIndex( static_cast< unsigned int >( l_pUnits->size() ) );
		l_pReturn->SetPrimaryColour( m_clTexBaseColour );
		l_pUnits->push_back( l_pReturn );
		l_pPrevious = m_pTextureUnits;
		m_pTextureUnits = l_pUnits;
		return l_pReturn;
	}

	bool Pass::DestroyTextureUnit( unsigned int p_uiIndex )
	{
		// The previous list, and the unit with it, may go here: outside the lock.
		TextureUnitsPtr l_pPrevious;
		std::lock_guard< std::mutex > l_lock( m_mutexUnits );
		// Tested under the lock, since the size could otherwise change between the test and the
		// erase.
		bool l_bReturn = p_uiIndex < m_pTextureUnits->size();

		if ( l_bReturn )
		{
			Logger::LogMessage( "Destroying TextureUnit %d", int( p_uiIndex ) );
			std::shared_ptr< TextureUnitPtrArray > l_pUnits = std::make_shared< TextureUnitPtrArray >( *m_pTextureUnits );
			l_pUnits->erase( l_pUnits->begin() + p_uiIndex );

			// Units behind the gap move down by one: removing index 1 of four leaves the old 2 and
			// 3 numbered 1 and 2. Removing the last unit renumbers nothing.
			for ( unsigned int i = p_uiIndex; i < l_pUnits->size(); ++i )
			{
				( *l_pUnits )[i]->SetIndex( i );
			}

			l_pPrevious = m_pTextureUnits;
			m_pTextureUnits = l_pUnits;
		}

		return l_bReturn;
	}

	TextureUnitPtr Pass::GetTextureUnit( unsigned int p_uiIndex )const
	{
		// One snapshot serves both the bounds test and the access, so a list replaced in between
		// cannot make the index invalid.
		TextureUnitsPtr const l_pUnits = _getUnits();
		return p_uiIndex < l_pUnits->size() ? ( *l_pUnits )[p_uiIndex] : TextureUnitPtr();
	}

	unsigned int Pass::GetNbTexUnits()const
	{
		return static_cast< unsigned int >( _getUnits()->size() );
	}

	String Pass::GetTexturePath( unsigned int p_uiIndex )const
	{
		// The local pointer keeps the unit alive while its path is read, even if the unit is
		// destroyed from the list meanwhile.
		TextureUnitPtr const l_pUnit = GetTextureUnit( p_uiIndex );
		return l_pUnit ? l_pUnit->GetTexturePath() : String();
	}

	void Pass::SetDiffuse( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		m_clDiffuse = Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha );
	}

	void Pass::SetDiffuse( float const * p_pRgb )
	{
		SetRgb( m_clDiffuse, p_pRgb );
	}

	void Pass::SetDiffuse( Colour const & p_clColour )
	{
		m_clDiffuse = p_clColour;
	}

	void Pass::SetAmbient( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		m_clAmbient = Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha );
	}

	void Pass::SetAmbient( float const * p_pRgb )
	{
		SetRgb( m_clAmbient, p_pRgb );
	}

	void Pass::SetAmbient( Colour const & p_clColour )
	{
		m_clAmbient = p_clColour;
	}

	void Pass::SetSpecular( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		m_clSpecular = Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha );
	}

	void Pass::SetSpecular( float const * p_pRgb )
	{
		SetRgb( m_clSpecular, p_pRgb );
	}

	void Pass::SetSpecular( Colour const & p_clColour )
	{
		m_clSpecular = p_clColour;
	}

	void Pass::SetEmissive( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		m_clEmissive = Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha );
	}

	void Pass::SetEmissive( float const * p_pRgb )
	{
		SetRgb( m_clEmissive, p_pRgb );
	}

	void Pass::SetEmissive( Colour const & p_clColour )
	{
		m_clEmissive = p_clColour;
	}

	void Pass::SetAlpha( float p_fAlpha )
	{
		// Kept apart from the colours: a later SetDiffuse with its own alpha changes that colour
		// alone, and GetAlpha still returns this value.
		m_fAlpha = p_fAlpha;
		m_clDiffuse[3] = p_fAlpha;
		m_clAmbient[3] = p_fAlpha;
		m_clSpecular[3] = p_fAlpha;
		m_clEmissive[3] = p_fAlpha;
	}

	void Pass::SetTexBaseColour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		SetTexBaseColour( Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha ) );
	}

	void Pass::SetTexBaseColour( Colour const & p_clColour )
	{
		// Stored before the list is fetched, so a unit added after this call starts from the new
		// colour as well.
		m_clTexBaseColour = p_clColour;
		// Held for the loop: the list may be replaced meanwhile.
		TextureUnitsPtr const l_pUnits = _getUnits();

		for ( TextureUnitPtr const & l_pUnit : *l_pUnits )
		{
			l_pUnit->SetPrimaryColour( m_clTexBaseColour );
		}
	}

	void Pass::SetShader( ShaderProgramPtr const & p_pProgram )
	{
		// An empty p_pProgram leaves the reference expired: HasShader turns false and later draws
		// begin no program.
		m_pShaderProgram = p_pProgram;
		MaterialManager * l_pManager = m_pParent ? m_pParent->GetMaterialManager() : nullptr;

		// Only a material held by shared pointers can wait in its manager's queue.
		// The renderer belongs to the render thread: the material's next initialisation rebinds it. A pass
		// of a material that is not managed yet (a script's material block) or of none is rebound by the
		// initialisation its material gets once it is queued, or by its own next Initialise.
		if ( l_pManager && !m_pParent->weak_from_this().expired() )
		{
			l_pManager->SetToInitialise( m_pParent );
		}
	}

	void Pass::Initialise()
	{
		// Held for the loop: the list may be replaced meanwhile.
		TextureUnitsPtr const l_pUnits = _getUnits();

		for ( TextureUnitPtr const & l_pUnit : *l_pUnits )
		{
			l_pUnit->Initialise();
		}

		if ( m_pRenderer )
		{
			m_pRenderer->Initialise();
		}
	}

	void Pass::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		_beginProgram();

		if ( m_pRenderer )
		{
			m_pRenderer->Render( p_eDisplayMode );
		}

		// Holding the list keeps the drawn units alive until EndRender, even if one is destroyed
		// from the pass in between.
		m_pDrawnUnits = _getUnits();

		for ( TextureUnitPtr const & l_pUnit : *m_pDrawnUnits )
		{
			l_pUnit->Render( p_eDisplayMode );
		}
	}

	void Pass::Render2D()
	{
		_beginProgram();

		if ( m_pRenderer )
		{
			m_pRenderer->Render2D();
		}

		// Uses the same record as Render, so one EndRender closes either kind of draw.
		m_pDrawnUnits = _getUnits();

		for ( TextureUnitPtr const & l_pUnit : *m_pDrawnUnits )
		{
			l_pUnit->Render2D();
		}
	}

	void Pass::EndRender()
	{
		// The units Render drew, also when the list changed since.
		TextureUnitsPtr l_pUnits;
		// The swap empties the member, so the drawn list is ended once and its units are not kept
		// alive beyond this call.
		l_pUnits.swap( m_pDrawnUnits );

		if ( !l_pUnits )
		{
			// With no draw recorded since the last EndRender, the current units are ended instead.
			l_pUnits = _getUnits();
		}

		for ( TextureUnitPtrArray::const_reverse_iterator l_it = l_pUnits->rbegin(); l_it != l_pUnits->rend(); ++l_it )
		{
			( *l_it )->EndRender();
		}

		if ( m_pRenderer )
		{
			m_pRenderer->EndRender();
		}

		if ( m_pBegunProgram )
		{
			ShaderProgramPtr l_pProgram;
			// Emptying the member keeps a repeated EndRender from ending the same program twice.
			// It was a strong reference, so the program still exists here even if the shader
			// manager released it after the draw began.
			l_pProgram.swap( m_pBegunProgram );
			l_pProgram->End();
		}
	}

	bool Pass::Write( File & p_file )const
	{
		// The chain stops at the first write that fails, which leaves a partial block in the file
		// and makes the method return false. Numbers get six decimals, so an alpha of 0.5 is
		// written as "alpha 0.500000".
		bool l_bReturn = p_file.WriteText( "\tpass\n\t{\n" ) > 0
			// Before the colours: the alpha line sets their alpha, and they come with their own.
			&& ( m_fAlpha == 1.0f || p_file.Print( 256, "\t\talpha %f\n", m_fAlpha ) > 0 )
			&& PrintColour( p_file, "\t\tambient %f %f %f %f\n", m_clAmbient )
			&& PrintColour( p_file, "\t\tdiffuse %f %f %f %f\n", m_clDiffuse )
			&& PrintColour( p_file, "\t\temissive %f %f %f %f\n", m_clEmissive )
			&& PrintColour( p_file, "\t\tspecular %f %f %f %f\n", m_clSpecular )
			&& p_file.Print( 256, "\t\tshininess %f\n", m_fShininess ) > 0
			&& PrintColour( p_file, "\t\ttex_base %f %f %f %f\n", m_clTexBaseColour )
			&& p_file.WriteText( String( "\t\tdouble_face " ) + ( m_bDoubleFace ? "true" : "false" ) + "\n" ) > 0
			&& p_file.WriteText( "\t\tblend_func " + FactorKeyword( StringSrcBlendFactors, m_eSrcBlendFactor ) + " " + FactorKeyword( StringDstBlendFactors, m_eDstBlendFactor ) + "\n" ) > 0;
		TextureUnitsPtr const l_pUnits = _getUnits();

		for ( std::size_t i = 0; i < l_pUnits->size() && l_bReturn; ++i )
		{
			// The blank line goes between units, so three units give two of them.
			if ( i > 0 )
			{
				l_bReturn = p_file.WriteText( "\n" ) > 0;
			}

			l_bReturn = l_bReturn && ( *l_pUnits )[i]->Write( p_file );
		}

		if ( l_bReturn )
		{
			// Locking yields a strong reference for the length of the write. An expired program
			// writes nothing and does not count as a failure.
			if ( ShaderProgramPtr l_pProgram = m_pShaderProgram.lock() )
			{
				l_bReturn = l_pProgram->Write( p_file );
			}
		}

		return l_bReturn && p_file.WriteText( "\t}\n" ) > 0;
	}

	bool Pass::Read( File & )
	{
		return false;
	}

	bool Pass::Save( File & p_file )const
	{
		// Stored as one byte holding 0 or 1, the two values Load accepts, whatever the size of
		// bool.
		uint8_t const l_ucDoubleFace = m_bDoubleFace ? 1 : 0;
		TextureUnitsPtr const l_pUnits = _getUnits();
		// The count and the loop below use the same snapshot, so the stored number matches the
		// units that follow even if the list is replaced during the save.
		uint32_t const l_uiCount = static_cast< uint32_t >( l_pUnits->size() );
		bool l_bReturn = m_clAmbient.Save( p_file )
			&& m_clDiffuse.Save( p_file )
			&& m_clSpecular.Save( p_file )
			&& m_clEmissive.Save( p_file )
			&& p_file.Write( m_fShininess )
			&& m_clTexBaseColour.Save( p_file )
			&& p_file.Write( l_ucDoubleFace )
			&& p_file.Write( l_uiCount );

		for ( std::size_t i = 0; i < l_pUnits->size() && l_bReturn; ++i )
		{
			l_bReturn = ( *l_pUnits )[i]->Save( p_file );
		}

		return l_bReturn;
	}

	bool Pass::Load( File & p_file )
	{
		uint8_t l_ucDoubleFace = 0;
		uint32_t l_uiCount = 0;
		// The fields are read straight into the members in the order Save wrote them, so a failure
		// part way leaves the earlier ones already changed.
		bool l_bReturn = m_clAmbient.Load( p_file )
			&& m_clDiffuse.Load( p_file )
			&& m_clSpecular.Load( p_file )
			&& m_clEmissive.Load( p_file )
			&& p_file.Read( m_fShininess )
			&& m_clTexBaseColour.Load( p_file )
			&& p_file.Read( l_ucDoubleFace );

		if ( l_bReturn && l_ucDoubleFace > 1 )
		{
			Logger::LogError( "Pass :: Load - Invalid double face flag %u in %s", unsigned( l_ucDoubleFace ), p_file.GetPath().c_str() );
			l_bReturn = false;
		}

		if ( l_bReturn )
		{
			// Set after the flag is checked: a stored 2 is refused and the pass keeps its previous
			// setting.
			m_bDoubleFace = l_ucDoubleFace != 0;
			l_bReturn = p_file.Read( l_uiCount );
		}

		// Each stored unit takes at least one byte.
		if ( l_bReturn && l_uiCount > RemainingBytes( p_file ) )
		{
			// With 5 units announced and 3 bytes left, loading ends here before a unit is created.
			Logger::LogError( "Pass :: Load - %u texture units announced, the file holds fewer in %s", l_uiCount, p_file.GetPath().c_str() );
			l_bReturn = false;
		}

		// Stays null for a pass without a parent, or whose parent has no manager, and is handed to
		// the units as it is.
		Trivet::Resources::ImageManager * l_pImages = nullptr;

		if ( m_pParent && m_pParent->GetMaterialManager() )
		{
			l_pImages = m_pParent->GetMaterialManager()->GetImageManager();
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			// Appends behind the units already present: a pass with two units that loads three
			// ends up with five.
			TextureUnitPtr l_pUnit = AddTextureUnit();

			if ( !l_pUnit->Load( p_file, l_pImages ) )
			{
				// The index was assigned by AddTextureUnit, so this removes the failed unit; those
				// loaded before it stay in the pass.
				DestroyTextureUnit( l_pUnit->GetIndex() );
				l_bReturn = false;
			}
		}

		return l_bReturn;
	}

	// Serves both the copy constructor and the assignment, so a new setting has to be added here
	// to be copied. Both passes share one unit list until either adds or destroys a unit and
	// thereby gets a list of its own.
	void Pass::_copySettings( Pass const & p_other )
	{
		m_clDiffuse = p_other.m_clDiffuse;
		m_clAmbient = p_other.m_clAmbient;
		m_clSpecular = p_other.m_clSpecular;
		m_clEmissive = p_other.m_clEmissive;
		m_fShininess = p_other.m_fShininess;
		m_fAlpha = p_other.m_fAlpha;
		m_clTexBaseColour = p_other.m_clTexBaseColour;
		m_bDoubleFace = p_other.m_bDoubleFace;
		m_pShaderProgram = p_other.m_pShaderProgram;
		{
			// The other pass's mutex is taken and released inside _getUnits before this one is
			// locked. Holding both could deadlock two threads that assign a pair of passes to each
			// other.
			TextureUnitsPtr l_pUnits = p_other._getUnits();
			std::lock_guard< std::mutex > l_lock( m_mutexUnits );
			// The previous list goes with l_pUnits, outside the lock.
			m_pTextureUnits.swap( l_pUnits );
		}

		m_pParent = p_other.m_pParent;
		m_eSrcBlendFactor = p_other.m_eSrcBlendFactor;
		m_eDstBlendFactor = p_other.m_eDstBlendFactor;
	}

	void Pass::_beginProgram()
	{
		if ( ShaderProgramPtr l_pProgram = m_pShaderProgram.lock() )
		{
			l_pProgram->Initialise();

			// An unlinked program is neither begun nor recorded: the pass draws without it and
			// EndRender has no program to end.
			if ( l_pProgram->IsLinked() )
			{
				l_pProgram->Begin();
				m_pBegunProgram = l_pProgram;
			}
		}
	}

	// The lock covers just the copy of the shared pointer; the returned reference then keeps that
	// vector alive after the pass has moved on to another.
	Pass::TextureUnitsPtr Pass::_getUnits()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutexUnits );
		return m_pTextureUnits;
	}
}
