/*
 * Turns the material blocks of a scene script into materials with passes and texture units. A
 * registration function ties each directive word to a handler within one section, and the handlers
 * move the context from section to section as blocks open and close. Between calls the context
 * holds the material being built, the index of the open pass and the open texture unit, which the
 * value handlers check before they write. The material stays private to the context until its
 * closing brace, when it is merged into the manager and queued for initialisation. Handlers that
 * open a block return true on success; the others return false.
 */
#include "Trivet3D/script/SceneFileParser_Material.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/script/ParseVector.h"
#include "Trivet3D/script/ParserHelpers.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/Colour.h"
#include "trivetutils/ImageManager.h"
#include "trivetutils/Path.h"

#include <exception>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Math::Colour;
	using Trivet::Utils::Path;
	typedef SceneFileContext ScriptContext;

	namespace
	{
		//! The current pass, or empty with the directive's error.
		PassPtr CheckPass( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			// Stays empty when no material is open or no pass is selected, so the single check
			// below reports these cases and an empty result of GetPass alike.
			PassPtr l_pReturn;

			// The index is signed and is -1 between passes. It must be tested before the cast,
			// which would turn -1 into 4294967295 with a 32-bit unsigned int.
			if ( p_pContext->m_pMaterial && p_pContext->m_iPass >= 0 )
			{
				l_pReturn = p_pContext->m_pMaterial->GetPass( static_cast< unsigned int >( p_pContext->m_iPass ) );
			}

			CheckDirective( l_pReturn != nullptr, "pass::", p_szKeyword, "Pass not initialised", p_pContext );
			return l_pReturn;
		}

		// The unit is set by Parser_PassTextureUnit and cleared by Parser_UnitEnd, so this holds
		// only between those two calls. Handlers dereference m_pTextureUnit without a further test
		// once this returns true.
		bool CheckUnit( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			return CheckDirective( p_pContext->m_pTextureUnit != nullptr, "texture_unit::", p_szKeyword, "Texture Unit not initialised", p_pContext );
		}

		//! A four-value colour that starts as (0, 0, 0, 0), given to the pass when the read succeeds.
		template< typename Setter >
		void ParsePassColour( String const & p_strParams, char const * p_szKeyword, SceneFileContextPtr const & p_pContext, Setter p_setter )
		{
			// The pass is checked before the text is read, so a directive without a pass gives the
			// pass error and its values are not parsed.
			if ( PassPtr l_pPass = CheckPass( p_szKeyword, p_pContext ) )
			{
				Colour l_clColour;

				// The colour is read into a local first: a failed read leaves the pass with the
				// colour it had.
				if ( ParseVector( p_strParams, l_clColour, p_pContext ) )
				{
					p_setter( *l_pPass, l_clColour );
				}
			}
		}

		// Leaves p_value untouched when the keyword is unknown. Some callers pass an enum without
		// an initial value, so they may read it only after this has returned true.
		template< typename T >
		bool FindKeyword( std::map< String, T > const & p_map, String const & p_strKeyword, T & p_value )
		{
			typename std::map< String, T >::const_iterator l_it = p_map.find( p_strKeyword );
			bool l_bReturn = l_it != p_map.end();

			if ( l_bReturn )
			{
				p_value = l_it->second;
			}

			return l_bReturn;
		}

		bool IsRegularFile( String const & p_strPath )
		{
			// With an error code the query answers false when the file system reports a failure,
			// where the other overload would throw. The empty path is refused before any query.
			std::error_code l_error;
			return !p_strPath.empty() && std::filesystem::is_regular_file( std::filesystem::path( static_cast< std::string const & >( p_strPath ) ), l_error );
		}

		//! Hands the passes built by a material block to the registered material of that name, created
		//! (unqueued) when there is none, then queues that material once.
		void CommitMaterial( Material & p_built, SceneFileContextPtr const & p_pContext )
		{
			// p_built was made by Parser_RootMaterial with a null manager and cannot be registered
			// as it is. Its name and passes are carried over to a material made with the real
			// manager.
			MaterialManager * l_pManager = p_pContext->m_pMaterialManager;
			String l_strName = p_built.GetName();

			if ( !l_pManager )
			{
				SceneFileParser::ParseError( "Directive <material> : No material manager, material " + l_strName + " is dropped", p_pContext );
			}
			else
			{
				// Complete before any other thread can see it.
				MaterialPtr l_pTarget = std::make_shared< Material >( l_pManager, l_strName, 0 );

				// Passes are moved over by index in ascending order, so the new material has them
				// in the order of the script.
				for ( unsigned int i = 0; i < p_built.GetNbPasses(); ++i )
				{
					l_pTarget->AddPass( p_built.GetPass( i ) );
				}

				// The insertion itself tells whether the name was free. A separate lookup
				// beforehand would leave a gap in which another thread could take the name.
				if ( l_pManager->AddElement( l_pTarget ) )
				{
					Logger::LogMessage( "Material " + l_strName + " created" );
				}
				else
				{
					// The name is taken: the block adds its passes to that material.
					MaterialPtr l_pExisting = l_pManager->CreateMaterial( l_strName, 0 );

					// The test against l_pTarget matters: adding a material's passes to itself
					// would raise the count that ends the loop, which would then never finish. An
					// empty l_pExisting skips the loop. For example, a block of 3 passes naming a
					// material that has 2 leaves that material with 5.
					for ( unsigned int i = 0; l_pExisting && l_pExisting != l_pTarget && i < l_pTarget->GetNbPasses(); ++i )
					{
						l_pExisting->AddPass( l_pTarget->GetPass( i ) );
					}

					l_pTarget = l_pExisting;
				}

				// Comes last for both branches, so the material is queued once and after this
				// block's passes have been added to it.
				l_pManager->SetToInitialise( l_pTarget );
			}
		}

		//! What rgb_combine and alpha_combine differ in.
		struct RgbChannel
		{
			// ParseCombination and ParseCombinerArgument reach these members by name through their
			// Channel parameter. The two typedefs keep the RGB and alpha enums apart, so mixing
			// them up is a compile error and not a wrong setting.
			typedef TextureEnvironment::eRGB_COMBINATION combination_type;
			typedef TextureEnvironment::eRGB_OPERAND operand_type;

			static constexpr char const * Prefix = "Directive <texture_unit::rgb_combine> : ";
			static constexpr char const * UnknownCombination = "Unknown RGB combination mode : ";
			static constexpr char const * UnknownOperand = "Unknown RGB operand : ";
			static constexpr char const * NoTexture = "No texture specified for RGB source 'texture' defaulting to 0";

			static std::map< String, combination_type > const & Combinations() { return TextureEnvironment::MapRgbCombinations; }
			static std::map< String, operand_type > const & Operands() { return TextureEnvironment::MapRgbOperands; }
			static unsigned int ArgumentCount( combination_type p_eCombination ) { return TextureEnvironment::GetRgbArgumentCount( p_eCombination ); }
			static void SetOperand( TextureEnvironment & p_env, unsigned int p_uiSlot, operand_type p_eOperand ) { p_env.SetRgbOperand( p_uiSlot, p_eOperand ); }
			static void SetSource( TextureEnvironment & p_env, unsigned int p_uiSlot, TextureEnvironment::eCOMBINATION_SOURCE p_eSource, int p_iTexture ) { p_env.SetRgbSource( p_uiSlot, p_eSource, p_iTexture ); }
			// Reads back the index in force, so that ParseCombinerArgument can hand it to
			// SetSource unchanged when the source is not a texture.
			static int TextureIndex( TextureEnvironment const & p_env ) { return p_env.GetRgbTextureSourceIndex(); }
			static void SetCombination( TextureEnvironment & p_env, combination_type p_eCombination ) { p_env.SetRgbCombination( p_eCombination ); }
		};

		// Mirrors RgbChannel member for member. The parsing templates are instantiated with both,
		// so a member they start to use has to be added to each struct with a matching signature.
		struct AlphaChannel
		{
			typedef TextureEnvironment::eALPHA_COMBINATION combination_type;
			typedef TextureEnvironment::eALPHA_OPERAND operand_type;

			static constexpr char const * Prefix = "Directive <texture_unit::alpha_combine> : ";
			static constexpr char const * UnknownCombination = "Unknown Alpha Combination Mode : ";
			static constexpr char const * UnknownOperand = "Unknown Alpha Operand : ";
			static constexpr char const * NoTexture = "No texture specified for Alpha Source 'texture' defaulting to 0";

			static std::map< String, combination_type > const & Combinations() { return TextureEnvironment::MapAlphaCombinations; }
			static std::map< String, operand_type > const & Operands() { return TextureEnvironment::MapAlphaOperands; }
			static unsigned int ArgumentCount( combination_type p_eCombination ) { return TextureEnvironment::GetAlphaArgumentCount( p_eCombination ); }
			static void SetOperand( TextureEnvironment & p_env, unsigned int p_uiSlot, operand_type p_eOperand ) { p_env.SetAlphaOperand( p_uiSlot, p_eOperand ); }
			static void SetSource( TextureEnvironment & p_env, unsigned int p_uiSlot, TextureEnvironment::eCOMBINATION_SOURCE p_eSource, int p_iTexture ) { p_env.SetAlphaSource( p_uiSlot, p_eSource, p_iTexture ); }
			static int TextureIndex( TextureEnvironment const & p_env ) { return p_env.GetAlphaTextureSourceIndex(); }
			static void SetCombination( TextureEnvironment & p_env, combination_type p_eCombination ) { p_env.SetAlphaCombination( p_eCombination ); }
		};

		//! Reads one operand and source pair into the slot; false, with the error reported, when the directive stops.
		template< class Channel >
		bool ParseCombinerArgument( std::vector< String > const & p_arrayParts, std::size_t & p_uiPart, unsigned int p_uiSlot, char const * p_szMissing, TextureEnvironment & p_env, SceneFileContextPtr const & p_pContext )
		{
			// Made a String so that the messages can be joined with +, which two plain character
			// pointers do not allow.
			String const l_strPrefix( Channel::Prefix );
			typename Channel::operand_type l_eOperand;
			TextureEnvironment::eCOMBINATION_SOURCE l_eSource = TextureEnvironment::eCombiSrcTexture;
			// The caller guarantees that p_uiPart is a valid index here. It is a reference, so the
			// words consumed by this argument are already skipped when the next one is read.
			bool l_bReturn = FindKeyword( Channel::Operands(), p_arrayParts[p_uiPart], l_eOperand );

			if ( !l_bReturn )
			{
				SceneFileParser::ParseError( l_strPrefix + Channel::UnknownOperand + p_arrayParts[p_uiPart], p_pContext );
			}
			else
			{
				// Written to the environment as soon as it is recognised, before the source is
				// looked at.
				Channel::SetOperand( p_env, p_uiSlot, l_eOperand );
				++p_uiPart;
				// For the second and third arguments the caller has only made sure that one word
				// is left, so the source may be missing and must be checked before it is indexed.
				l_bReturn = p_uiPart < p_arrayParts.size();

				if ( !l_bReturn )
				{
					SceneFileParser::ParseError( l_strPrefix + p_szMissing, p_pContext );
				}
			}

			if ( l_bReturn )
			{
				l_bReturn = FindKeyword( TextureEnvironment::MapCombinationSources, p_arrayParts[p_uiPart], l_eSource );

				if ( !l_bReturn )
				{
					SceneFileParser::ParseError( l_strPrefix + "Unknown Combination Source : " + p_arrayParts[p_uiPart], p_pContext );
				}

				++p_uiPart;
			}

			if ( l_bReturn )
			{
				// The channel has one texture index for its three sources: another source leaves it as it is.
				int l_iTexture = Channel::TextureIndex( p_env );

				if ( l_eSource != TextureEnvironment::eCombiSrcTexture )
				{
					// Nothing to read.
				}
				else if ( p_uiPart < p_arrayParts.size() && !p_arrayParts[p_uiPart].empty() && p_arrayParts[p_uiPart].IsInteger() )
				{
					// Consumes the index word. With the words mode, operand, texture, 2, the
					// operand is word 1, the source word 2 and the index word 3, which leaves
					// p_uiPart at 4, the size of the array.
					String const & l_strIndex = p_arrayParts[p_uiPart++];
					l_iTexture = l_strIndex.ToInt();
					// "-" passes as an integer, but names no texture.
					l_bReturn = l_strIndex != "-" && l_iTexture >= 0 && l_iTexture < ScriptTextureIndexLimit;

					if ( !l_bReturn )
					{
						String l_strError = l_strPrefix + "Texture index out of range (0 to ";
						// The limit is exclusive, so the highest index that is accepted, and
						// printed, is one less.
						l_strError << ( ScriptTextureIndexLimit - 1 );
						SceneFileParser::ParseError( l_strError + ") : " + l_strIndex, p_pContext );
					}
				}
				else
				{
					// p_uiPart is not advanced here: a word after the texture source that is no
					// integer belongs to the next argument and will be read as its operand. This
					// case is only a warning, and the directive goes on with texture 0.
					l_iTexture = 0;
					SceneFileParser::ParseWarning( l_strPrefix + Channel::NoTexture, p_pContext );
				}

				if ( l_bReturn )
				{
					Channel::SetSource( p_env, p_uiSlot, l_eSource, l_iTexture );
				}
			}

			return l_bReturn;
		}

		// Expects a combination mode, then for each argument the mode takes an operand, a source
		// and, for a texture source, an optional index. Both channels go through here and differ
		// only in the maps, setters and messages that Channel supplies.
		template< class Channel >
		void ParseCombination( String const & p_strParams, char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			if ( CheckUnit( p_szKeyword, p_pContext ) )
			{
				String const l_strPrefix( Channel::Prefix );
				TextureEnvironmentPtr l_pEnv = p_pContext->m_pTextureUnit->GetEnvironment();

				// The mode is tested as it stands now, so a script has to give blend_mode before
				// rgb_combine or alpha_combine within the unit. A unit without an environment is
				// handled by the same warning.
				if ( !l_pEnv || l_pEnv->GetMode() != TextureEnvironment::eModeCombine )
				{
					SceneFileParser::ParseWarning( l_strPrefix + "Blend mode isn't 'combine' => ignored", p_pContext );
					return;
				}

				std::vector< String > l_arrayParts = p_strParams.Split( "\t ,", 10, true );
				typename Channel::combination_type l_eCombination;

				if ( l_arrayParts.empty() )
				{
					SceneFileParser::ParseError( l_strPrefix + "Wrong number of params", p_pContext );
				}
				else if ( !FindKeyword( Channel::Combinations(), l_arrayParts[0], l_eCombination ) )
				{
					SceneFileParser::ParseError( l_strPrefix + Channel::UnknownCombination + l_arrayParts[0], p_pContext );
				}
				else
				{
					// The mode alone decides how many arguments are read; words beyond them are
					// ignored. A mode with no arguments skips the loop and is set at once.
					unsigned int const l_uiArguments = Channel::ArgumentCount( l_eCombination );
					// Word 0 is the mode, so arguments start at 1. With two arguments whose
					// sources take no index, the line has five words and this goes from 1 to 3 to
					// 5.
					std::size_t l_uiPart = 1;
					bool l_bGoOn = true;

					for ( unsigned int l_uiSlot = 0; l_uiSlot < l_uiArguments && l_bGoOn; ++l_uiSlot )
					{
						// Picked before the words are counted because the same text serves twice:
						// here when too few words are left, and in ParseCombinerArgument when the
						// operand is there but its source is not.
						char const * l_szMissing = l_uiSlot == 0 ? "Wrong number of params with a combination mode other than <none>"
							: l_uiSlot == 1 ? "Wrong number of args for a combination mode other than <replace>"
							: "Wrong number of args for a combination mode <interpolate>";
						// Cannot wrap below zero, since the position only moves past words that
						// exist and so never exceeds the size.
						std::size_t l_uiLeft = l_arrayParts.size() - l_uiPart;
						// The first argument needs its operand and source up front. Later ones
						// need just one word here, so an unknown operand is reported ahead of a
						// missing source.
						l_bGoOn = l_uiSlot == 0 ? l_uiLeft >= 2 : l_uiLeft > 0;

						if ( !l_bGoOn )
						{
							SceneFileParser::ParseError( l_strPrefix + l_szMissing, p_pContext );
						}
						else
						{
							l_bGoOn = ParseCombinerArgument< Channel >( l_arrayParts, l_uiPart, l_uiSlot, l_szMissing, *l_pEnv, p_pContext );
						}
					}

					if ( l_bGoOn )
					{
						// The mode changes only after all its arguments were read without error.
						// Operands and sources have been stored one by one before this point.
						Channel::SetCombination( *l_pEnv, l_eCombination );
					}
				}
			}
		}

		//! rgb_blend and alpha_blend: a mode and two arguments, all known, or nothing set.
		template< typename Mode, typename Setter >
		void ParseBlend( String const & p_strParams, char const * p_szKeyword, std::map< String, Mode > const & p_mapModes, SceneFileContextPtr const & p_pContext, Setter p_setter )
		{
			if ( CheckUnit( p_szKeyword, p_pContext ) )
			{
				String const l_strPrefix = String( "Directive <texture_unit::" ) + p_szKeyword + "> : ";
				std::vector< String > l_arrayParts = p_strParams.Split( ",;\t ", 10, true );
				Mode l_eMode;
				TextureUnit::eTEXTURE_ARGUMENT l_eArguments[2] = { TextureUnit::eArgumentNone, TextureUnit::eArgumentNone };

				// Three words are the minimum; further ones are ignored.
				if ( l_arrayParts.size() < 3 )
				{
					SceneFileParser::ParseError( l_strPrefix + "Not enough params, 3 required : mode arg1 arg2", p_pContext );
				}
				else if ( !FindKeyword( p_mapModes, l_arrayParts[0], l_eMode ) )
				{
					SceneFileParser::ParseError( l_strPrefix + "Unknown mode : " + l_arrayParts[0], p_pContext );
				}
				else if ( !FindKeyword( TextureUnit::MapTextureArguments, l_arrayParts[1], l_eArguments[0] ) )
				{
					SceneFileParser::ParseError( l_strPrefix + "Unknown argument : " + l_arrayParts[1], p_pContext );
				}
				else if ( !FindKeyword( TextureUnit::MapTextureArguments, l_arrayParts[2], l_eArguments[1] ) )
				{
					SceneFileParser::ParseError( l_strPrefix + "Unknown argument : " + l_arrayParts[2], p_pContext );
				}
				else
				{
					// Reached only with all three words recognised, so one bad word leaves both
					// the mode and the arguments of the unit as they were.
					p_setter( *p_pContext->m_pTextureUnit, l_eMode, l_eArguments[0], l_eArguments[1] );
				}
			}
		}
	}

	// The section is part of the key, which is why the closing brace can be registered three times
	// with three handlers. Each handler that opens or closes a block must therefore set m_eSection
	// correctly, or the lines that follow are looked up among the wrong directives.
	void SceneFileParser::_registerMaterialDirectives()
	{
		_addParser( ScriptContext::eSECTION_ROOT, "material", Parser_RootMaterial );

		_addParser( ScriptContext::eSECTION_MATERIAL, "pass", Parser_MaterialPass );
		_addParser( ScriptContext::eSECTION_MATERIAL, "}", Parser_MaterialEnd );

		_addParser( ScriptContext::eSECTION_PASS, "ambient", Parser_PassAmbient );
		_addParser( ScriptContext::eSECTION_PASS, "diffuse", Parser_PassDiffuse );
		_addParser( ScriptContext::eSECTION_PASS, "specular", Parser_PassSpecular );
		_addParser( ScriptContext::eSECTION_PASS, "emissive", Parser_PassEmissive );
		_addParser( ScriptContext::eSECTION_PASS, "shininess", Parser_PassShininess );
		_addParser( ScriptContext::eSECTION_PASS, "alpha", Parser_PassAlpha );
		_addParser( ScriptContext::eSECTION_PASS, "tex_base", Parser_PassBaseTexColour );
		_addParser( ScriptContext::eSECTION_PASS, "double_face", Parser_PassDoubleFace );
		_addParser( ScriptContext::eSECTION_PASS, "blend_func", Parser_PassBlendFunc );
		_addParser( ScriptContext::eSECTION_PASS, "texture_unit", Parser_PassTextureUnit );
		_addParser( ScriptContext::eSECTION_PASS, "}", Parser_PassEnd );

		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "image", Parser_UnitImage );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "colour", Parser_UnitColour );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "map_type", Parser_UnitMapType );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "alpha_func", Parser_UnitAlphaFunc );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "blend_mode", Parser_UnitBlendMode );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "rgb_combine", Parser_UnitRGBCombination );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "alpha_combine", Parser_UnitAlphaCombination );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "rgb_blend", Parser_UnitRgbBlend );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "alpha_blend", Parser_UnitAlphaBlend );
		_addParser( ScriptContext::eSECTION_TEXTURE_UNIT, "}", Parser_UnitEnd );
	}

	bool Parser_RootMaterial( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		// When the scene check fails nothing in the context changes, and the section stays as it
		// was.
		bool l_bReturn = CheckScene( "material", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_MATERIAL;
			p_pContext->m_strName = p_strParams;
			// No pass is open yet. CheckPass refuses pass directives until Parser_MaterialPass has
			// set a real index.
			p_pContext->m_iPass = -1;
			// Known to no manager until the block ends, so the render thread never sees it half built.
			p_pContext->m_pMaterial = std::make_shared< Material >( nullptr, p_strParams, 0 );
		}

		return l_bReturn;
	}

	bool Parser_MaterialPass( String &, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = p_pContext->m_pMaterial != nullptr;

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_PASS;
			p_pContext->m_pMaterial->CreatePass();
			// The new pass is the last one, so its index is the count less one: 0 after the first
			// pass directive, 2 after the third.
			p_pContext->m_iPass = static_cast< int32_t >( p_pContext->m_pMaterial->GetNbPasses() ) - 1;
		}
		else
		{
			SceneFileParser::ParseError( "Directive <material::pass> : Material not initialised", p_pContext );
		}

		return l_bReturn;
	}

	bool Parser_MaterialEnd( String &, SceneFileContextPtr p_pContext )
	{
		// Set before anything else, so the section returns to the root even when there is no
		// material to commit.
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;
		MaterialPtr l_pBuilt;
		// Empties the context before the commit, so the finished block can no longer be reached
		// through it. The local pointer keeps the material alive while CommitMaterial works on a
		// reference to it.
		l_pBuilt.swap( p_pContext->m_pMaterial );

		if ( l_pBuilt )
		{
			CommitMaterial( *l_pBuilt, p_pContext );
		}

		p_pContext->m_iPass = -1;
		p_pContext->m_strName.clear();
		return false;
	}

	// The five colour directives of a pass share ParsePassColour and differ only in their keyword
	// and in the setter that the lambda calls.
	bool Parser_PassAmbient( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParsePassColour( p_strParams, "ambient", p_pContext, []( Pass & p_pass, Colour const & p_clColour ) { p_pass.SetAmbient( p_clColour ); } );
		return false;
	}

	bool Parser_PassDiffuse( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParsePassColour( p_strParams, "diffuse", p_pContext, []( Pass & p_pass, Colour const & p_clColour ) { p_pass.SetDiffuse( p_clColour ); } );
		return false;
	}

	bool Parser_PassSpecular( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParsePassColour( p_strParams, "specular", p_pContext, []( Pass & p_pass, Colour const & p_clColour ) { p_pass.SetSpecular( p_clColour ); } );
		return false;
	}

	bool Parser_PassEmissive( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParsePassColour( p_strParams, "emissive", p_pContext, []( Pass & p_pass, Colour const & p_clColour ) { p_pass.SetEmissive( p_clColour ); } );
		return false;
	}

	bool Parser_PassShininess( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		PassPtr l_pPass = CheckPass( "shininess", p_pContext );

		// The pass is tested first, so a missing pass gives one error and the number is not
		// examined. A value that CheckFinite turns down leaves the shininess unchanged.
		if ( l_pPass && CheckFinite( p_strParams.ToFloat(), p_strParams, p_pContext, "Directive <pass::shininess> : " ) )
		{
			l_pPass->SetShininess( p_strParams.ToFloat() );
		}

		return false;
	}

	bool Parser_PassAlpha( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		PassPtr l_pPass = CheckPass( "alpha", p_pContext );

		if ( l_pPass && CheckFinite( p_strParams.ToFloat(), p_strParams, p_pContext, "Directive <pass::alpha> : " ) )
		{
			l_pPass->SetAlpha( p_strParams.ToFloat() );
		}

		return false;
	}

	bool Parser_PassBaseTexColour( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParsePassColour( p_strParams, "tex_base", p_pContext, []( Pass & p_pass, Colour const & p_clColour ) { p_pass.SetTexBaseColour( p_clColour ); } );
		return false;
	}

	bool Parser_PassDoubleFace( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( PassPtr l_pPass = CheckPass( "double_face", p_pContext ) )
		{
			// Only the exact text "true" turns this on. Anything else, such as "1" or an empty
			// parameter, turns it off without an error.
			l_pPass->SetDoubleFace( p_strParams == "true" );
		}

		return false;
	}

	bool Parser_PassBlendFunc( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( PassPtr l_pPass = CheckPass( "blend_func", p_pContext ) )
		{
			std::vector< String > l_arrayParts = p_strParams.Split( " \t,;", 10, true );
			Pass::eSRC_BLEND_FACTOR l_eSrc = Pass::eSrcBlendNone;
			Pass::eDST_BLEND_FACTOR l_eDst = Pass::eDstBlendNone;

			if ( l_arrayParts.size() < 2 )
			{
				SceneFileParser::ParseError( "Directive <pass::blend_func> : Wrong number of params.", p_pContext );
			}
			else if ( !FindKeyword( Pass::MapSrcBlendFactors, l_arrayParts[0], l_eSrc ) )
			{
				SceneFileParser::ParseError( "Directive <pass::blend_func> : Unknown Source Blend Factor : " + l_arrayParts[0], p_pContext );
			}
			else if ( !FindKeyword( Pass::MapDstBlendFactors, l_arrayParts[1], l_eDst ) )
			{
				SceneFileParser::ParseError( "Directive <pass::blend_func> : Unknown Destination Blend Factor : " + l_arrayParts[1], p_pContext );
			}
			else
			{
				// Both factors are looked up before either is set, so a line with one unknown
				// factor cannot leave the pass with a new source and an old destination.
				l_pPass->SetSrcBlendFactor( l_eSrc );
				l_pPass->SetDstBlendFactor( l_eDst );
			}
		}

		return false;
	}

	bool Parser_PassTextureUnit( String &, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = false;

		if ( PassPtr l_pPass = CheckPass( "texture_unit", p_pContext ) )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_TEXTURE_UNIT;
			// The new unit becomes the target of the directives that follow. Without an open pass
			// neither the section nor the unit is touched and the result is false.
			p_pContext->m_pTextureUnit = l_pPass->AddTextureUnit();
			l_bReturn = true;
		}

		return l_bReturn;
	}

	bool Parser_PassEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_MATERIAL;
		// Closes the pass for CheckPass while the material stays open, so another pass directive
		// can follow.
		p_pContext->m_iPass = -1;
		// The commit takes the name from the material itself, so clearing this copy inside the
		// material block does not affect it.
		p_pContext->m_strName.clear();
		return false;
	}

	bool Parser_UnitImage( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckUnit( "image", p_pContext ) )
		{
			// The path is tried relative to the script first and then exactly as written. When
			// both name a regular file, the one relative to the script is used.
			String l_strCandidate = p_pContext->GetScriptRelativePath( p_strParams );
			String l_strPath;

			// Folders exist too, but hold no image.
			if ( IsRegularFile( l_strCandidate ) )
			{
				l_strPath = l_strCandidate;
			}
			else if ( IsRegularFile( p_strParams ) )
			{
				l_strPath = p_strParams;
			}

			if ( l_strPath.empty() )
			{
				SceneFileParser::ParseError( "Directive <texture_unit::image> : File " + l_strCandidate + " not found, check the relativeness of the path", p_pContext );
			}
			else
			{
				// Stays empty when there is no image manager, when the manager returns nothing and
				// when loading throws. All three end in the same error below.
				std::shared_ptr< Trivet::Resources::Image > l_pImage;
				String l_strReason;

				try
				{
					if ( p_pContext->m_pImageManager )
					{
						l_pImage = p_pContext->m_pImageManager->LoadImage( l_strPath, Path( l_strPath ) );
					}
				}
				catch ( std::exception const & p_exc )
				{
					// The text of the exception is kept for that error and the exception goes no
					// further, so an image that fails to load does not stop the parsing.
					l_strReason = String( " : " ) + p_exc.what();
				}

				if ( l_pImage )
				{
					p_pContext->m_pTextureUnit->SetTexture2D( l_pImage );
				}
				else
				{
					SceneFileParser::ParseError( "Directive <texture_unit::image> : Can't load image file " + l_strPath + l_strReason, p_pContext );
				}
			}
		}

		return false;
	}

	bool Parser_UnitColour( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckUnit( "colour", p_pContext ) )
		{
			Colour l_clColour;

			// A failed read leaves the unit's primary colour as it was.
			if ( ParseVector( p_strParams, l_clColour, p_pContext ) )
			{
				p_pContext->m_pTextureUnit->SetPrimaryColour( l_clColour );
			}
		}

		return false;
	}

	bool Parser_UnitMapType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckUnit( "map_type", p_pContext ) )
		{
			int l_iMode = p_strParams.ToInt();

			// Checked before the cast, because the number comes from the script and the cast to
			// the enum would accept any value. Here the maximum itself is allowed, unlike the
			// texture index limit of the combiners.
			if ( l_iMode < 0 || l_iMode > ScriptMaxMapType )
			{
				String l_strError( "Directive <texture_unit::map_type> : Map type out of range (0 to " );
				l_strError << ScriptMaxMapType;
				SceneFileParser::ParseError( l_strError + ") : " + p_strParams, p_pContext );
			}
			else
			{
				p_pContext->m_pTextureUnit->SetTextureMapMode( TextureUnit::eMAP_MODE( l_iMode ) );
			}
		}

		return false;
	}

	bool Parser_UnitAlphaFunc( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckUnit( "alpha_func", p_pContext ) )
		{
			std::vector< String > l_arrayParts = p_strParams.Split( "\t ,", 10, true );
			TextureUnit::eALPHA_FUNC l_eFunc = TextureUnit::eAlphaAlways;

			if ( l_arrayParts.size() < 2 )
			{
				SceneFileParser::ParseError( "Directive <texture_unit::alpha_func> : Wrong number of params for function alpha_func", p_pContext );
			}
			else if ( !FindKeyword( TextureUnit::MapAlphaFuncs, l_arrayParts[0], l_eFunc ) )
			{
				SceneFileParser::ParseError( "Directive <texture_unit::alpha_func> : Unknown alpha function : " + l_arrayParts[0], p_pContext );
			}
			else if ( CheckFinite( l_arrayParts[1].ToFloat(), l_arrayParts[1], p_pContext, "Directive <texture_unit::alpha_func> : " ) )
			{
				// The function and its reference value are set together, after both have been
				// checked, so a bad number does not leave a new function paired with the old
				// value.
				p_pContext->m_pTextureUnit->SetAlphaFunc( l_eFunc );
				p_pContext->m_pTextureUnit->SetAlphaValue( l_arrayParts[1].ToFloat() );
			}
		}

		return false;
	}

	bool Parser_UnitBlendMode( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckUnit( "blend_mode", p_pContext ) )
		{
			TextureEnvironment::eMODE l_eMode = TextureEnvironment::eModeModulate;
			TextureEnvironmentPtr l_pEnv = p_pContext->m_pTextureUnit->GetEnvironment();

			if ( p_strParams.empty() )
			{
				SceneFileParser::ParseError( "Directive <texture_unit::blend_mode> : Wrong number of params", p_pContext );
			}
			else if ( !FindKeyword( TextureEnvironment::MapModes, p_strParams, l_eMode ) )
			{
				SceneFileParser::ParseError( "Directive <texture_unit::blend_mode> : Unknown blending mode : " + p_strParams, p_pContext );
			}
			else if ( l_pEnv )
			{
				// This is what opens the way for the combine directives, which are ignored unless
				// the environment is in combine mode.
				l_pEnv->SetMode( l_eMode );
			}
		}

		return false;
	}

	bool Parser_UnitRGBCombination( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseCombination< RgbChannel >( p_strParams, "rgb_combine", p_pContext );
		return false;
	}

	bool Parser_UnitAlphaCombination( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseCombination< AlphaChannel >( p_strParams, "alpha_combine", p_pContext );
		return false;
	}

	bool Parser_UnitRgbBlend( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		// The argument words keep their order: the second word of the line goes to slot 0 and the
		// third to slot 1. The alpha version does the same with its own mode map and setters.
		ParseBlend( p_strParams, "rgb_blend", TextureUnit::MapTextureRgbModes, p_pContext,
			[]( TextureUnit & p_unit, TextureUnit::eTEXTURE_RGB_MODE p_eMode, TextureUnit::eTEXTURE_ARGUMENT p_eArg1, TextureUnit::eTEXTURE_ARGUMENT p_eArg2 )
			{
				p_unit.SetRgbMode( p_eMode );
				p_unit.SetRgbArgument( p_eArg1, 0 );
				p_unit.SetRgbArgument( p_eArg2, 1 );
			} );
		return false;
	}

	bool Parser_UnitAlphaBlend( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseBlend( p_strParams, "alpha_blend", TextureUnit::MapTextureAlphaModes, p_pContext,
			[]( TextureUnit & p_unit, TextureUnit::eTEXTURE_ALPHA_MODE p_eMode, TextureUnit::eTEXTURE_ARGUMENT p_eArg1, TextureUnit::eTEXTURE_ARGUMENT p_eArg2 )
			{
				p_unit.SetAlpMode( p_eMode );
				p_unit.SetAlpArgument( p_eArg1, 0 );
				p_unit.SetAlpArgument( p_eArg2, 1 );
			} );
		return false;
	}

	bool Parser_UnitEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_PASS;
		// From here CheckUnit fails until the next texture_unit directive. The pass index is left
		// alone, so further pass directives still reach the pass that held this unit.
		p_pContext->m_pTextureUnit.reset();
		return false;
	}
}
